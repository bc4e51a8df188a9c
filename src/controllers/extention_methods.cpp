/*
 * Finds a window's backdrop and content panel by name and starts the animation each one carries;
 * an absent part or component is skipped. The panel's animation looks for a backdrop itself, so
 * one transition can start the same fade twice; the second call kills the first tween and begins
 * again from opacity 0.
 */
#include "controllers/extention_methods.h"

#include "controllers/fade_game_object_anim.h"
#include "controllers/scale_game_object_anim.h"

namespace {
constexpr const char* kContentPaths[] = {"MainContent", "SafeArea/MainContent"};
}

bool ExtentionMethods::OnWindowSpawned(engine::GameObject* window) {
    if (!window) return false;
    if (engine::GameObject* bg = window->Find("BlackBg"))
        if (auto* fade = bg->GetComponent<FadeGameObjectAnim>()) fade->DoFadeInAnim();
    // Both paths are tried without stopping at the first match, so a window that has both panels
    // gets both scaled.
    for (const char* path : kContentPaths)
        if (engine::GameObject* content = window->Find(path))
            if (auto* scale = content->GetComponent<ScaleGameObjectAnim>()) scale->DoScaleUpAnim(0.1f);
    return false;
}

bool ExtentionMethods::OnWindowDespawned(engine::GameObject* window) {
    if (!window) return false;
    if (engine::GameObject* bg = window->Find("BlackBg"))
        if (auto* fade = bg->GetComponent<FadeGameObjectAnim>()) fade->DoFadeOutAnim(0);
    for (const char* path : kContentPaths)
        if (engine::GameObject* content = window->Find(path))
            if (auto* scale = content->GetComponent<ScaleGameObjectAnim>()) scale->DoScaleDownAnim(window, 0);
    return false;
}

void ExtentionMethods::ResetRectTransform(engine::GameObject* window) {
    if (!window) return;
    engine::RectTransform& r = window->rect();
    r.anchoredPosition = {0, 0};
    r.localScale = {1, 1, 1};
    r.sizeDelta = {0, 0};
}
