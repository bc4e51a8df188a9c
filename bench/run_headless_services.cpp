#include "app/instance_services.h"

// Components a benchmark builds outside any service root see the run's profile, texts and music
// player, as the app's do.
namespace {
[[maybe_unused]] const bool kInstalled = (InstallRunHeadlessServices(), true);
} // namespace
