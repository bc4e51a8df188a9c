/*
 * Keeps one process-wide set of ad hooks, filled with defaults that work without an ad controller.
 */
#include "screens/screen_ad_services.h"

#include "engine/core/log.h"

namespace {

ScreenAdServices MakeDefaults() {
    ScreenAdServices s;
    s.initAdmob = [] { engine::LogInfo("ScreenAdServices: no ad controller; InitAdmob skipped"); };
    s.openPrivacyOptions = [] {
        engine::LogInfo("ScreenAdServices: no ad controller; no privacy options form");
    };
    s.privacyButtonFlag = [] { return false; };
    s.bannerHeight = [] { return ScreenAdServices::kDefaultBannerHeight; };
    return s;
}

ScreenAdServices& Storage() {
    // Built at the first call, so hooks can be replaced at any point of start-up.
    static ScreenAdServices services = MakeDefaults();
    return services;
}

} // namespace

ScreenAdServices& ScreenAdServices::Current() {
    return Storage();
}

void ScreenAdServices::Reset() {
    // Assigns into the same object, so references from Current() stay valid.
    Storage() = MakeDefaults();
}
