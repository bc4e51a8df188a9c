#include <gtest/gtest.h>

#include "app/instance_services.h"

// Components a test builds outside any service root see the run's profile, texts and music
// player, as the app's do.
namespace {
class RunHeadlessServices : public ::testing::Environment {
  public:
    void SetUp() override { InstallRunHeadlessServices(); }
};
[[maybe_unused]] const auto* const kInstalled = ::testing::AddGlobalTestEnvironment(new RunHeadlessServices);
} // namespace
