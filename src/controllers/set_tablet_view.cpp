/*
 * Sets the canvas to match the screen height on tablets, at start and again after each named
 * window opens or closes. The tablet test runs in OnEnable, and its result decides whether Apply
 * does anything.
 */
#include "controllers/set_tablet_view.h"

#include <algorithm>
#include <cmath>

#include "controllers/stack_manager.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas_scaler.h"

bool SetTabletView::IsTablet(int width, int height, float dpi) {
    if (dpi <= 0 || width <= 0 || height <= 0) return false;
    const double w = width / double(dpi), h = height / double(dpi);
    const double diagonal = std::sqrt(w * w + h * h);
    // Whole-number division: 2048 x 1536 gives 1 and 2160 x 1080 gives 2, so the latter is no
    // tablet whatever its diagonal.
    const int ratio = std::max(width, height) / std::min(width, height);
    return diagonal > 6.5 && ratio < 2;
}

bool SetTabletView::IsTablet() {
    return IsTablet(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
}

bool SetTabletView::IsWide(int width, int height) {
    // Cross-multiplied to stay in whole numbers; 1024 x 768 gives 3072 on both sides and is not
    // wide.
    return width > 0 && height > 0 && width * 3 > height * 4;
}

bool SetTabletView::IsWide() {
    return IsWide(engine::Screen::width(), engine::Screen::height());
}

void SetTabletView::OnEnable() {
    if (!IsTablet()) return;
    isTablet = true;
    screenStatus_ = Orchardline::Controllers::StackManager::OnScreenStatusChangedEvent.Subscribe(
        [this](bool, const std::string& name) {
            if (!name.empty()) Apply();
        });
}

void SetTabletView::Start() {
    Apply();
}

void SetTabletView::OnDisable() {
    if (isTablet) screenStatus_.Reset();
}

void SetTabletView::Apply() {
    if (!isTablet) return;
    if (auto* scaler = gameObject().GetComponent<engine::ui::CanvasScaler>()) scaler->matchWidthOrHeight = 1;
}
