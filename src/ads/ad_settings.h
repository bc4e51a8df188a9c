#pragma once
#include <string>

#include "engine/platform/application.h"
#include "standins/ad_network_service.h"

// Build settings of the advertising: the ad unit identifiers of the four formats, in the ad
// network's form "pub-" + 16 digits + "/" + 10 digits, and the preference the ad controller reads
// for the privacy-policy acceptance. The values are placeholders of the test network; a release
// puts its own units here and nowhere else.
namespace AdSettings {

inline constexpr const char* kBannerUnitId = "pub-4815162342000001/2024000001";
inline constexpr const char* kInterstitialUnitId = "pub-4815162342000001/2024000002";
inline constexpr const char* kRewardedUnitId = "pub-4815162342000001/2024000003";
inline constexpr const char* kAppOpenUnitId = "pub-4815162342000001/2024000004";

// The privacy popup stores acceptance under "PrivacyPolicy"; the launch screen and the remote
// configuration read the same key.
inline constexpr const char* kGdprPrefName = "PrivacyPolicy";

// The unit a request of the ad controller goes to: in a development build the network's
// published test unit of that format, else the configured one.
inline std::string RequestUnit(standins::AdFormat format, const std::string& configured) {
    return engine::Application::isDevelopmentBuild() ? standins::AdNetworkService::TestUnit(format)
                                                     : configured;
}

} // namespace AdSettings
