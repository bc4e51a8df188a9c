/*
 * Drives the consent service through launches, updates and form answers on a running engine, and
 * checks what it reports, stores and hands to its callbacks. Launch replaces engine and service
 * but keeps the data folder, so what a later launch knows can only come from the stored file.
 * Update and AnswerConsentForm start a request, run the engine until the answer is in, and check
 * that the callback came exactly once without an error. The tests build on that order: an update
 * first, then a form, then often another Launch to see what was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "standins/consent_service.h"
#include "standins/service_test_support.h"

using service_test::Frames;
using service_test::RunFor;
using standins::ConsentService;
using standins::ConsentStatus;
using standins::FormError;
using standins::PrivacyOptionsRequirementStatus;

namespace {

// The answers a callback received.
struct Answers {
    // One entry per call, empty for success, so a callback that never fires or fires twice shows
    // in the size.
    std::vector<std::optional<FormError>> got;
    standins::ConsentCallback Callback() {
        // The lambda keeps a pointer to this object, so an Answers must stay in place until its
        // callback has run.
        return [this](std::optional<FormError> e) { got.push_back(e); };
    }
    // The size is tested first, so got[0] is not read from an empty vector.
    bool OneWithoutError() const { return got.size() == 1 && !got[0]; }
};

// One launch after another over the same data folder: a new engine and a new service each time.
class ConsentServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reachability is static and outlives a test, so it is set here and again in TearDown for
        // whichever test runs next.
        engine::Application::SetReachable(true);
        Launch();
    }
    void TearDown() override {
        // The engine goes while the service is still alive; the installed pointer is then cleared
        // before the fixture destroys the service.
        engine.reset();
        ConsentService::Install(nullptr);
        engine::Application::SetReachable(true);
    }
    void Launch() {
        // The old engine has to go before the assignment below destroys the old service, or it
        // would outlive the service it was running with.
        engine.reset();
        service = std::make_unique<ConsentService>();
        service->SetStorageFolder(dir.path());
        ConsentService::Install(service.get());
        engine = std::make_unique<engine::Engine>();
    }
    // ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed but
    // carries on.
    void Update() {
        Answers a;
        service->Update({}, a.Callback());
        RunFor(*engine, 0.5);
        ASSERT_TRUE(a.OneWithoutError());
    }
    // Shows the consent form and answers it with button.
    void AnswerConsentForm(const char* button) {
        Answers a;
        service->LoadAndShowConsentFormIfRequired(a.Callback());
        RunFor(*engine, 0.5);
        // Asserted, not expected, because the next line dereferences the view.
        ASSERT_TRUE(service->FormView());
        EXPECT_EQ(service->FormView()->name(), ConsentService::kConsentForm);
        ASSERT_TRUE(service->PressFormButton(button));
        // The press is not judged at once: two frames pass before the form must be gone and the
        // callback must have come.
        Frames(*engine, 2);
        EXPECT_TRUE(a.OneWithoutError());
        EXPECT_FALSE(service->FormView());
    }

    service_test::LogCapture log;
    service_test::ScratchDir dir;
    service_test::ScratchDir out; // outside the data folder
    std::unique_ptr<ConsentService> service;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(ConsentServiceTest, WhereConsentIsRequiredTheFormDecidesAndTheAnswerIsKeptForTheNextLaunch) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        // Without the reset the second pass would start from the answer the first one stored, and
        // the status would not be Unknown.
        service->Reset();
        Launch();
        EXPECT_EQ(service->Status(), ConsentStatus::Unknown);
        Update();
        EXPECT_EQ(service->Status(), ConsentStatus::Required);
        EXPECT_FALSE(service->CanRequestAds());
        EXPECT_EQ(service->PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::Required);

        AnswerConsentForm(accept ? ConsentService::kAcceptButton : ConsentService::kDeclineButton);
        // Declining still obtains an answer: non-personalised ads may be requested.
        EXPECT_EQ(service->Status(), ConsentStatus::Obtained);
        EXPECT_TRUE(service->CanRequestAds());
        EXPECT_EQ(service->PersonalizedAds(), accept);
        EXPECT_TRUE(std::filesystem::exists(dir / ConsentService::kFileName));

        // The next launch may request ads before its update has answered, and is not asked again.
        Launch();
        // Read before Update, so both values can only have come from the file.
        EXPECT_TRUE(service->CanRequestAds());
        EXPECT_EQ(service->PersonalizedAds(), accept);
        Update();
        EXPECT_EQ(service->Status(), ConsentStatus::Obtained);
        // With an answer on file the request still has to call back once without an error. The
        // show count is that of the service built by the last Launch, so the form answered before
        // it is not included.
        Answers none;
        service->LoadAndShowConsentFormIfRequired(none.Callback());
        Frames(*engine, 2);
        EXPECT_TRUE(none.OneWithoutError());
        EXPECT_EQ(service->FormShowCount(), 0);
    }
}

TEST_F(ConsentServiceTest, WhereConsentIsNotRequiredAdsMayBeRequestedAndNoFormShows) {
    service->SetConsentRequired(false);
    Update();
    EXPECT_EQ(service->Status(), ConsentStatus::NotRequired);
    EXPECT_TRUE(service->CanRequestAds());
    EXPECT_EQ(service->PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::NotRequired);
    // Where nothing is required the two requests differ: the consent form reports success without
    // showing, while the privacy options form reports kInvalidOperation.
    Answers form, privacy;
    service->LoadAndShowConsentFormIfRequired(form.Callback());
    service->ShowPrivacyOptionsForm(privacy.Callback());
    RunFor(*engine, 0.5);
    EXPECT_TRUE(form.OneWithoutError());
    ASSERT_EQ(privacy.got.size(), 1u);
    ASSERT_TRUE(privacy.got[0]);
    EXPECT_EQ(privacy.got[0]->code, ConsentService::kInvalidOperation);
    EXPECT_EQ(service->FormShowCount(), 0);
}

TEST_F(ConsentServiceTest, AFormAskedForDuringTheUpdateWaitsForItsAnswer) {
    Answers update, form;
    service->Update({}, update.Callback());
    // No frame has run since Update, so its answer is still open when the form is asked for.
    service->LoadAndShowConsentFormIfRequired(form.Callback());
    RunFor(*engine, 1);
    EXPECT_TRUE(update.OneWithoutError());
    ASSERT_TRUE(service->FormView());
    // The form is on screen but unanswered, and its callback comes only once a button has closed
    // it.
    EXPECT_TRUE(form.got.empty());
}

TEST_F(ConsentServiceTest, ThePrivacyOptionsFormChangesOrKeepsTheAnswer) {
    Update();
    AnswerConsentForm(ConsentService::kAcceptButton);
    struct Case {
        const char* button;
        bool personalizedAfter;
    };
    // The order matters, as each case starts from the answer the one before left: accepted, then
    // declined (false), closed (still false), accepted (true). A close that counted as acceptance
    // would fail the second case.
    for (Case c : {Case{ConsentService::kDeclineButton, false}, Case{ConsentService::kCloseButton, false},
                   Case{ConsentService::kAcceptButton, true}}) {
        SCOPED_TRACE(c.button);
        Answers a;
        service->ShowPrivacyOptionsForm(a.Callback());
        RunFor(*engine, 0.5);
        ASSERT_TRUE(service->FormView());
        EXPECT_EQ(service->FormView()->name(), ConsentService::kPrivacyOptionsForm);
        ASSERT_TRUE(service->PressFormButton(c.button));
        Frames(*engine, 2);
        EXPECT_TRUE(a.OneWithoutError());
        EXPECT_EQ(service->PersonalizedAds(), c.personalizedAfter);
    }
}

TEST_F(ConsentServiceTest, SteeredErrorsAndAMissingNetworkFailTheirStep) {
    enum class Step { Update, Form, PrivacyOptions };
    struct Case {
        const char* name;
        Step step;
        bool offline;
        // Applied just before the step under test, after any preparing update, so that the update
        // itself still succeeds.
        std::function<void(ConsentService&)> steer;
        int code;
    };
    const std::vector<Case> cases = {
        {"update error", Step::Update, false, [](ConsentService& s) { s.SetUpdateError("boom"); },
         ConsentService::kInternalError},
        {"update offline", Step::Update, true, [](ConsentService&) {}, ConsentService::kNetworkError},
        {"form error", Step::Form, false, [](ConsentService& s) { s.SetFormError("boom"); },
         ConsentService::kInternalError},
        {"form offline", Step::Form, true, [](ConsentService&) {}, ConsentService::kNetworkError},
        {"privacy options error", Step::PrivacyOptions, false,
         [](ConsentService& s) { s.SetPrivacyOptionsFormError("boom"); }, ConsentService::kInternalError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new service starts without the error steered in the previous case, and the reset
        // removes any stored answer.
        service->Reset();
        Launch();
        // The form steps need an update that has succeeded; for the update step this would already
        // be the call under test.
        if (c.step != Step::Update) Update();
        c.steer(*service);
        engine::Application::SetReachable(!c.offline);
        Answers a;
        if (c.step == Step::Update)
            service->Update({}, a.Callback());
        else if (c.step == Step::Form)
            service->LoadAndShowConsentFormIfRequired(a.Callback());
        else
            service->ShowPrivacyOptionsForm(a.Callback());
        RunFor(*engine, 0.5);
        // Restored before the assertions, which may leave the test early, and in time for the next
        // case's preparing update.
        engine::Application::SetReachable(true);
        ASSERT_EQ(a.got.size(), 1u);
        ASSERT_TRUE(a.got[0]);
        EXPECT_EQ(a.got[0]->code, c.code);
        EXPECT_FALSE(service->FormView());
        // Holds for the form cases too: their update got as far as Required, but no answer was
        // given.
        EXPECT_FALSE(service->CanRequestAds());
    }
}

// A stored answer that another program, a crash or a hand edit has damaged: the launch goes on, the
// file is kept under another name (never overwritten by the next answer), and the player is asked
// again; the answer then goes to a new file.
TEST_F(ConsentServiceTest, ADamagedStoredAnswerIsSetAsideAndThePlayerIsAskedAgain) {
    // It lies in the other scratch folder, so clearing the data folder for each case leaves it
    // alone.
    const std::string outside = (out.path() / "elsewhere.json").string();
    struct Case {
        const char* name;
        std::string text;                         // the file's content ...
        // When this is set, text is ignored.
        std::optional<storage_test::Entry> entry; // ... or an entry that is no plain file
    };
    // The first eight are plain files whose content is no complete answer: a wrong type, a missing
    // key, the wrong outer shape, nothing at all, or JSON cut off inside a string. The last three
    // are not plain files.
    const Case cases[] = {
        {"consent a number", R"({"consent":1,"personalized":true})", {}},
        {"consent null", R"({"consent":null,"personalized":true})", {}},
        {"consent an array", R"({"consent":["obtained"],"personalized":true})", {}},
        {"personalized a string", R"({"consent":"obtained","personalized":"yes"})", {}},
        {"personalized missing", R"({"consent":"obtained"})", {}},
        {"an array", R"([1,2])", {}},
        {"empty", "", {}},
        {"torn", R"({"consent":"obt)", {}},
        {"fifo", "", storage_test::Entry::Fifo},
        {"folder", "", storage_test::Entry::Folder},
        {"symlink out", "", storage_test::Entry::SymlinkOut},
    };
    // A valid, accepted answer for the link to point at: if the service followed the link, the
    // status would not be Unknown after the launch.
    const std::string good = R"({"consent":"obtained","personalized":true})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes the file set aside by the previous case, so the count of one below
        // belongs to this case alone.
        for (const auto& name : storage_test::ListDir(dir.path()))
            std::filesystem::remove_all(dir / name);
        storage_test::WriteFile(outside, good + "\n");
        const auto file = dir / ConsentService::kFileName;
        if (c.entry)
            ASSERT_TRUE(storage_test::MakeEntry(file, *c.entry, outside));
        else
            storage_test::WriteFile(file, c.text);
        Launch();
        EXPECT_EQ(service->Status(), ConsentStatus::Unknown);
        Update();
        EXPECT_EQ(service->Status(), ConsentStatus::Required) << "the answer is asked again";
        const auto aside = storage_test::AsideNames(dir.path(), ConsentService::kFileName);
        ASSERT_EQ(aside.size(), 1u) << "set aside, not overwritten";
        // Only plain files are read back; opening a FIFO for reading would block until a writer
        // came.
        if (!c.entry) {
            EXPECT_EQ(storage_test::ReadFile(dir / aside[0]), c.text) << "kept byte for byte";
        }
        // Declining gives false where the file outside says true, so the check after the next
        // launch can tell the new answer from the linked one.
        AnswerConsentForm(ConsentService::kDeclineButton);
        Launch();
        EXPECT_EQ(service->PersonalizedAds(), false) << "the new answer is kept";
        EXPECT_EQ(storage_test::ReadFile(outside), good + "\n") << "the file outside is untouched";
    }
}

} // namespace
