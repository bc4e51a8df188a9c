#pragma once

// The ad enums shared by the screens and the advertising. Their integer values are fixed.
// (The game type and the play type are the profile's: profile/game_selection.h.)

// The format carried by every ad notification.
enum class AdType : int { BannerAd = 0, InterstitialAd = 1, RewardedAd = 2 };

// Why a rewarded video is shown; the subscriber whose placement matches grants the reward.
enum class AdPlacement : int { Rescue = 0, HintPower = 1, Other = 2 };
