// The behaviour of the settings and language dialogs and of the help, quit, privacy and notice
// popups, driven through their templates' buttons.
#include <ctime>

#include "controllers/dialog_keyboard.h"
#include "engine/core/input.h"
#include "engine/platform/application.h"
#include "engine/ui/toggle.h"
#include "popup_test_support.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/main_menu/set_day_of_the_month.h"
#include "screens/main_menu/set_month_ofthe_year.h"
#include "screens/popups/consent_error.h"
#include "screens/popups/language_dialog.h"
#include "screens/popups/set_app_version.h"
#include "screens/popups/set_date_time_gameplay.h"
#include "services/firebase_remote_config_handler.h"

using namespace popup_test;

namespace {

// Opens each dialog or popup through its template, taps its buttons by name, and checks the window
// stack, the preferences, the opened pages and the calls made to services. Tests replace single
// service functions with lambdas that count or answer, and they do so before the step that uses
// them. Tap waits until both the action and the input block are over; where the timing itself
// matters, a test uses Click with a wait of its own. Language tests go through the shared
// Localization instance, so labels in several open windows change together.
class PopupFlow : public PopupTest {
  protected:
    // A tap, then long enough for the action (0.3 s) and the input gate (0.5 s, and 0.5 s again
    // after a close).
    void Tap(engine::GameObject* root, const std::string& button) {
        ASSERT_TRUE(Click(root, button)) << button;
        Wait(0.9);
    }
};

TEST_F(PopupFlow, AcceptingThePrivacyPolicyStoresItStartsTheServicesAndCloses) {
    Start();
    // The handler is created by hand so that its scheduled call can be observed: IsInvoking
    // reports the pending InitFirebasePluginFirst without the call having to run.
    auto* config = engine->CreateObject("Firebase")->AddComponent<FirebaseRemoteConfigHandler>();
    int admobStarts = 0;
    services.initAdmob = [&] { ++admobStarts; };
    Frames(1);
    engine::GameObject* popup = Open("PrivacyPolicyAsk");
    ASSERT_TRUE(popup);
    // Shows that opening the popup starts nothing, so the check after the tap can be credited to
    // the acceptance.
    EXPECT_FALSE(config->IsInvoking("InitFirebasePluginFirst"));

    ASSERT_TRUE(Click(popup, "BtnAcceptClick"));
    // At once: the acceptance, the remote configuration and the ads; the popup closes 0.3 s later.
    EXPECT_EQ(PrefKeys::PrivacyPolicy.Get(), 1);
    EXPECT_TRUE(config->IsInvoking("InitFirebasePluginFirst"));
    EXPECT_EQ(admobStarts, 1);
    EXPECT_EQ(FrontName(), "PrivacyPolicyAsk");
    // A second accept within the input block does nothing.
    ASSERT_TRUE(Click(popup, "BtnAcceptClick"));
    EXPECT_EQ(admobStarts, 1);
    // Just past the 0.3 s after which the popup closes.
    Wait(0.35);
    EXPECT_EQ(FrontName(), "");
}

TEST_F(PopupFlow, ThePrivacyLinkOpensThePolicyPageAndThePopupStays) {
    Start();
    engine::GameObject* popup = Open("PrivacyPolicyAsk");
    Tap(popup, "BtnPrivacyClick");
    ASSERT_EQ(platform->openedUrls().size(), 1u);
    EXPECT_EQ(platform->openedUrls()[0], engine::Application::privacyPolicyUrl());
    EXPECT_EQ(FrontName(), "PrivacyPolicyAsk");
    // Reading the policy is not accepting it: the key stays 0.
    EXPECT_EQ(PrefKeys::PrivacyPolicy.Get(), 0);
}

TEST_F(PopupFlow, QuitYesEndsTheProgramAndNoOnlyCloses) {
    Start();
    engine::GameObject* popup = Open("QuitGamePopup");
    // The No path runs first, because the quit request made by Yes would hide a No that also
    // quits.
    Tap(popup, "OnNoButtonPressed");
    EXPECT_EQ(FrontName(), "");
    EXPECT_EQ(platform->moveTaskToBackCount(), 0);

    popup = Open("QuitGamePopup");
    EXPECT_FALSE(engine->QuitRequested());
    Tap(popup, "OnYesButtonPressed");
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(platform->moveTaskToBackCount(), 0) << "on the desktop Yes ends the program";
    EXPECT_EQ(FrontName(), "");
}

// Tab and Shift+Tab move the focus ring through a dialog's buttons, Enter presses the focused
// one; an Enter with nothing focused only shows where the focus is.
TEST_F(PopupFlow, TheKeyboardMovesThroughAndAnswersADialog) {
    Start();
    // The keyboard handler is attached to the window stack's own object, not to the popup, so it
    // outlives the popup and can be asked for its focus after the popup has closed.
    auto* keys = stack->gameObject().AddComponent<Orchardline::Controllers::DialogKeyboard>();
    engine::GameObject* popup = Open("QuitGamePopup");
    Wait(0.6);
    // Turns a name such as "Shift+Tab" into a key with its modifiers, feeds it as a key-down event
    // and runs one frame so that it is handled before the next check.
    auto type = [&](const char* name) {
        const engine::KeyPress press = engine::KeyPressFromName(name);
        engine::InputEvent e{engine::InputEvent::Type::KeyDown};
        e.key = press.key;
        e.mods = press.mods;
        engine->Feed(e);
        Frames(1);
    };
    auto focused = [&] { return keys->Focused() ? keys->Focused()->name() : std::string("<none>"); };
    // Nothing is focused yet, so this Enter only places the focus. If it pressed a button, a stray
    // key could quit the program.
    type("Enter");
    EXPECT_EQ(FrontName(), "QuitGamePopup") << "a stray Enter answered the question";
    const std::string first = focused();
    EXPECT_NE(first, "<none>");
    type("Tab");
    const std::string second = focused();
    EXPECT_NE(second, first);
    type("Shift+Tab");
    EXPECT_EQ(focused(), first);
    engine::GameObject* ring = keys->Focused()->Find("FocusRing");
    ASSERT_TRUE(ring && ring->activeInHierarchy());
    // Which button gets the focus first is left open. The limit of four Tabs makes an unreachable
    // No button fail the check below instead of looping without end.
    for (int i = 0; i < 4 && focused() != "OnNoButtonPressed"; ++i)
        type("Tab");
    ASSERT_EQ(focused(), "OnNoButtonPressed");
    // "Return" must press the focused button just as "Enter" does.
    type("Return");
    Wait(0.6);
    EXPECT_EQ(FrontName(), "");
    EXPECT_EQ(platform->moveTaskToBackCount(), 0);
    EXPECT_EQ(keys->Focused(), nullptr) << "the ring outlived its dialog";
    (void)popup;
}

// The notifications switch starts on, the notes switch off; each flips its key at every tap and
// the opening writes neither.
TEST_F(PopupFlow, TheSettingsSwitchesStoreTheirKeys) {
    struct Case {
        const char* control;
        const char* key;
        // The switch's state before its key has ever been stored: 1 for on, 0 for off.
        int atFirst;
    };
    Start();
    engine::GameObject* settings = Open("SettingsDialog");
    Wait(0.6);
    for (const Case& k : {Case{"OnNotificationClick", "notificationsEnabled", 1},
                          Case{"OnCleanNotesClick", "cleanNotes", 0}}) {
        SCOPED_TRACE(k.control);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(k.key)); // not written by opening
        engine::GameObject* knob = settings->FindDeep(k.control)->Find("On");
        // The knob stands at 25 for on and -25 for off, so a single tap only changes the sign of
        // x.
        const float at = [](int on) { return on ? 25.f : -25.f; }(k.atFirst);
        EXPECT_FLOAT_EQ(knob->rect().anchoredPosition.x, at);
        Tap(settings, k.control);
        // The fallback of -1 is neither state, so a key that was not written cannot pass for a
        // stored 0. For atFirst = 1, the first tap stores 1 - 1 = 0 and the second stores 1 again.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key, -1), 1 - k.atFirst);
        EXPECT_FLOAT_EQ(knob->rect().anchoredPosition.x, -at);
        Tap(settings, k.control);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key, -1), k.atFirst);
        EXPECT_FLOAT_EQ(knob->rect().anchoredPosition.x, at);
    }
}

TEST_F(PopupFlow, RateUsOpensTheStorePageAndPrivacyOptionsShowOnlyWhenAllowed) {
    Start();
    engine::GameObject* settings = Open("SettingsDialog");
    Wait(0.6);
    // With the default services the privacy options are not offered, so their button is hidden.
    EXPECT_FALSE(settings->FindDeep("BtnPersonalizeAdsClick")->activeSelf());
    Tap(settings, "BtnRateUsClick");
    ASSERT_EQ(platform->openedUrls().size(), 1u);
    EXPECT_EQ(platform->openedUrls()[0], engine::Application::storeUrl());
    // The dialog is closed and opened anew with the flag now true; the new one has to show the
    // button.
    stack->OnBackButtonPressed(true);
    Frames(2);

    int forms = 0;
    services.privacyButtonFlag = [] { return true; };
    services.openPrivacyOptions = [&] { ++forms; };
    settings = Open("SettingsDialog");
    Wait(0.6);
    ASSERT_TRUE(settings->FindDeep("BtnPersonalizeAdsClick")->activeSelf());
    Tap(settings, "BtnPersonalizeAdsClick");
    EXPECT_EQ(forms, 1);
}

TEST_F(PopupFlow, ChoosingALanguageAppliesItToOpenLabelsAndKeepsIt) {
    Start();
    std::string stored;
    // Keeps the chosen language in a local string, so the test can see what would be saved for the
    // next launch.
    engine::Localization::Instance().SetStore(
        {[&] { return stored; }, [&](const std::string& n) { stored = n; }});
    std::vector<std::string> told;
    auto listener =
        UserProfile::LanguageChangesEvent.Subscribe([&](const std::string& n) { told.push_back(n); });

    engine::GameObject* settings = Open("SettingsDialog");
    Wait(0.6);
    EXPECT_EQ(TextOf(settings, "Title"), "Settings");
    EXPECT_EQ(TextOf(settings, "VersionLabel"), "Version " + engine::Application::version());
    Tap(settings, "BtnLanguageClick");
    engine::GameObject* dialog = stack->PeekScreen();
    ASSERT_EQ(FrontName(), "LanguageDialog");
    Wait(0.6);
    auto* language = dialog->GetComponent<LanguageDialog>();
    // One toggle for each of the 24 languages; English is on before anything is chosen.
    ASSERT_EQ(language->ToggleList.size(), 24u);
    EXPECT_TRUE(dialog->FindDeep("English")->Find("Toggle")->GetComponent<engine::ui::Toggle>()->isOn());

    Tap(dialog, "German");
    EXPECT_EQ(engine::Localization::Instance().CurrentLanguage(), "German");
    EXPECT_EQ(stored, "German"); // kept by the localisation package for the next launch
    EXPECT_EQ(told, (std::vector<std::string>{"German"}));
    EXPECT_TRUE(dialog->FindDeep("German")->Find("Toggle")->GetComponent<engine::ui::Toggle>()->isOn());
    EXPECT_FALSE(dialog->FindDeep("English")->Find("Toggle")->GetComponent<engine::ui::Toggle>()->isOn());
    // Labels already on screen follow at once, the version label included.
    EXPECT_EQ(TextOf(dialog, "Title"), engine::Localization::Instance().Translate("Language"));
    EXPECT_EQ(TextOf(settings, "Title"), "Einstellungen");
    // The version label is put together again from the translated word and the version, and the
    // version may appear only once. The settings dialog lies under the language dialog at this
    // point and still has to follow.
    EXPECT_EQ(TextOf(settings, "VersionLabel"),
              engine::Localization::Instance().Translate("Version") + " " + engine::Application::version());
    // Each language is listed under its own name, so German reads "Deutsch".
    EXPECT_EQ(TextOf(settings, "CurrentLanguage"), "Deutsch");

    // Choosing the current language again sets it again and tells the listeners again.
    Tap(dialog, "German");
    EXPECT_EQ(told.size(), 2u);
    // A name outside the 24 moves the toggles and tells the listeners, but keeps the language.
    language->LanguageChange("Klingon", dialog->FindDeep("Dutch"));
    EXPECT_EQ(engine::Localization::Instance().CurrentLanguage(), "German");
    EXPECT_EQ(told.back(), "Klingon");
    EXPECT_TRUE(dialog->FindDeep("Dutch")->Find("Toggle")->GetComponent<engine::ui::Toggle>()->isOn());
    EXPECT_FALSE(dialog->FindDeep("German")->Find("Toggle")->GetComponent<engine::ui::Toggle>()->isOn());

    Tap(dialog, "BtnCloseClick");
    EXPECT_EQ(FrontName(), "SettingsDialog");
}

TEST_F(PopupFlow, TheLanguageListHoldsThePackagesNames) {
    Start();
    engine::GameObject* dialog = Open("LanguageDialog");
    auto* languages = dialog->GetComponentInChildren<LanguageDialog>(true);
    ASSERT_TRUE(languages);
    const auto& names = engine::Localization::Instance().Languages();
    // The number is checked first, because an empty list would let the loop pass without testing a
    // name.
    ASSERT_EQ(names.size(), 24u);
    for (const std::string& name : names) {
        EXPECT_TRUE(languages->IsLanguageName(name));
        EXPECT_NE(dialog->FindDeep(name), nullptr) << name;
    }
    EXPECT_FALSE(languages->IsLanguageName("Klingon"));
}

TEST_F(PopupFlow, TheLanguageListIsTheHandedServicesLanguages) {
    // Set before the dialog opens, since its rows are built from this list. Three names are handed
    // in, but "Klingon" has no table, so two rows remain, and Dutch, which was not handed in, has
    // none.
    services.languages = [] { return std::vector<std::string>{"German", "English", "Klingon"}; };
    Start();
    engine::GameObject* dialog = Open("LanguageDialog");
    auto* languages = dialog->GetComponentInChildren<LanguageDialog>(true);
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->ToggleList.size(), 2u) << "a name no table has gets no row";
    ASSERT_NE(dialog->FindDeep("German"), nullptr);
    EXPECT_EQ(dialog->FindDeep("German")->Find("Name")->GetComponent<engine::ui::Text>()->text, "Deutsch");
    EXPECT_EQ(dialog->FindDeep("Dutch"), nullptr);
}

TEST_F(PopupFlow, TheHintOfferSendsToTheNoticesOrShowsAVideoForHints) {
    Start();
    std::vector<AdPlacement> shown;
    services.showRewardedAd = [&](AdPlacement p) { shown.push_back(p); };
    engine::GameObject* offer = Open("HintPurchase");
    // The offer checks the connection before the ad. Offline leads to NoInternet, online without a
    // loaded ad to NoAdsAvailable, and in both cases the offer is still there once the notice
    // closes.
    engine::Application::SetReachable(false);
    Tap(offer, "BtnVideoClick");
    EXPECT_EQ(FrontName(), "NoInternet");
    Tap(stack->PeekScreen(), "BtnCloseClick");
    EXPECT_EQ(FrontName(), "HintPurchase");

    engine::Application::SetReachable(true);
    Tap(offer, "BtnVideoClick");
    EXPECT_EQ(FrontName(), "NoAdsAvailable");
    Tap(stack->PeekScreen(), "BtnCloseClick");
    EXPECT_EQ(FrontName(), "HintPurchase");

    // With an ad available, a single video is requested for the hint placement and the offer
    // closes. The list is still empty up to here, so neither of the earlier taps requested one.
    services.isRewardedAdAvailable = [] { return true; };
    Tap(offer, "BtnVideoClick");
    EXPECT_EQ(shown, (std::vector<AdPlacement>{AdPlacement::HintPower}));
    EXPECT_EQ(FrontName(), "");
}

TEST_F(PopupFlow, TheFirstTimePopupLeadsANewPlayerThroughTheRulesIntoAnEasyGame) {
    Start();
    // Plain windows are enough, because only the names on the stack are checked and no puzzle has
    // to be built.
    RegisterWindowStub("SudokuGamePlay");
    RegisterWindowStub("SelectionDialog");
    // Starts from Hard, so that the Easy expected below must have been set by the start button.
    UserProfile::InstanceOrCreate()->currentGameSelectionType = GameSelectionType::Hard;
    engine::GameObject* popup = Open("FirstTimeEnterHelpPopup");
    Tap(popup, "BtnShowGameHelp");
    // Set as soon as the rules open. The second half of the test relies on it: the same button now
    // leads to the selection dialog.
    EXPECT_EQ(PrefKeys::NeverPlayedUser.Get(), 1);
    EXPECT_EQ(FrontName(), "HelpDialog");
    Tap(stack->PeekScreen(), "OnStartButtonClicked");
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGameSelectionType, GameSelectionType::Easy);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SudokuGamePlay"}));

    // Later players go straight to the selection dialog.
    engine::Destroy(stack->PopScreeen());
    Frames(2);
    popup = Open("FirstTimeEnterHelpPopup");
    Tap(popup, "BtnShowGameHelp");
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SelectionDialog"}));
}

// The button does not wait for the input gate: a second tap before the rules open is taken, but
// its action finds the rules in front of the popup and does not act (it would close the rules and
// open the selection dialog).
TEST_F(PopupFlow, ADoubleTapOnLetsPlayOpensTheRulesOnce) {
    Start();
    RegisterWindowStub("SelectionDialog");
    engine::GameObject* popup = Open("FirstTimeEnterHelpPopup");
    ASSERT_TRUE(Click(popup, "BtnShowGameHelp"));
    Frames(6);
    ASSERT_TRUE(Click(popup, "BtnShowGameHelp"));
    // Long enough for the delayed actions of both taps to have run, so a late second action would
    // show in the stack.
    Wait(1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FirstTimeEnterHelpPopup", "HelpDialog"}));
}

TEST_F(PopupFlow, TheConsentErrorShowsItsMessageAndTheDailyIntroMarksItselfSeen) {
    Start();
    engine::GameObject* error = Open("ConsentError");
    // The message is set after the popup has opened, and the label takes it up within the next two
    // frames.
    error->GetComponent<ConsentError>()->mError = "Form unavailable.";
    Frames(2);
    EXPECT_EQ(TextOf(error, "Error_MSG"), "Form unavailable.") << "an unknown message shows as it came";
    Tap(error, "BtnCloseClick");
    EXPECT_EQ(FrontName(), "");
    // The consent service's own messages speak the interface language.
    auto& loc = engine::Localization::Instance();
    // Asserted because the German text below can only appear if the language was really changed.
    ASSERT_TRUE(loc.SetLanguage("German"));
    error = Open("ConsentError");
    error->GetComponent<ConsentError>()->mError = "A form is already on screen.";
    Frames(2);
    EXPECT_EQ(TextOf(error, "Error_MSG"), "Es ist bereits ein Formular auf dem Bildschirm.");
    // The localization instance is shared, so English is put back before the test goes on.
    loc.SetLanguage("English");
    Tap(error, "BtnCloseClick");

    engine::GameObject* intro = Open("DailyChallengeIntro");
    Frames(2);
    // Seeing the intro is not enough: the key is written by the OK button and not by opening.
    EXPECT_EQ(PrefKeys::IsDailyIntro.Get(), 0);
    Tap(intro, "BtnOkClick");
    EXPECT_EQ(PrefKeys::IsDailyIntro.Get(), 1);
    EXPECT_EQ(FrontName(), "");
}

TEST_F(PopupFlow, TheDateLabelsReadTodayInEnglishInEveryLanguage) {
    Start();
    std::tm march5{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 means March. Noon keeps the date clear of
    // midnight while frames pass, and -1 lets mktime work out daylight saving time.
    march5.tm_year = 2025 - 1900;
    march5.tm_mon = 2;
    march5.tm_mday = 5;
    march5.tm_hour = 12;
    march5.tm_isdst = -1;
    // mktime reads the fields as local time, so the date holds in whatever time zone the test
    // runs. The clock is set before the labels exist, because they read it when they start.
    engine->SetVirtualClockStart(double(std::mktime(&march5)));
    // A language other than English shows that the month name is not translated.
    engine::Localization::Instance().SetLanguage("Japanese");
    engine::GameObject* canvas = uiCanvas;
    // Each label gets its Text first, so the date component added afterwards finds something to
    // write to.
    auto label = [&](const char* name) {
        engine::GameObject* o = canvas->CreateChild(name);
        o->AddComponent<engine::ui::Text>();
        return o;
    };
    label("Day")->AddComponent<SetDayOfTheMonth>();
    label("Month")->AddComponent<SetMonthOftheYear>();
    label("Date")->AddComponent<SetDateTimeGameplay>();
    Frames(2);
    EXPECT_EQ(TextOf(canvas, "Day"), "5");
    EXPECT_EQ(TextOf(canvas, "Month"), "March");
    EXPECT_EQ(TextOf(canvas, "Date"), "March 5");
}

TEST_F(PopupFlow, AVersionLabelAppendsTheVersionAfterItsText) {
    Start();
    engine::GameObject* o = uiCanvas->CreateChild("VersionLabel");
    // Kept inactive while it is put together, so the version component is enabled only when the
    // base text is in place.
    o->SetActive(false);
    o->AddComponent<engine::ui::Text>()->text = "Version";
    o->AddComponent<SetAppVersion>();
    o->SetActive(true);
    // After 0.15 s the text is still bare and after 0.25 s the version is there, so it is appended
    // with a short delay in between.
    Wait(0.15);
    EXPECT_EQ(TextOf(uiCanvas, "VersionLabel"), "Version");
    Wait(0.1);
    EXPECT_EQ(TextOf(uiCanvas, "VersionLabel"), "Version " + engine::Application::version());
    // While it is enabled, each language change appends again (a label without a LocalizedText
    // has nothing to restore its base text from).
    UserProfile::LanguageChangedFunction("German");
    EXPECT_EQ(TextOf(uiCanvas, "VersionLabel"),
              "Version " + engine::Application::version() + " " + engine::Application::version());
    // A disabled label no longer follows language changes, so the text still ends in two versions
    // and not three.
    o->SetActive(false);
    UserProfile::LanguageChangedFunction("English");
    EXPECT_EQ(TextOf(uiCanvas, "VersionLabel"),
              "Version " + engine::Application::version() + " " + engine::Application::version());
}

} // namespace
