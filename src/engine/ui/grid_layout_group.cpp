/*
 * Places active children in equal cells. GridSize decides columns and rows, PreferredSize turns
 * them into a padded size, and OnLayout uses both to fit the height, align the block of cells and
 * write each child's anchors, size and position.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::GridSize(int n, int& cols, int& rows) const {
    n = std::max(n, 0);
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
        rows = n == 0 ? 0 : (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = n == 0 ? 0 : (n + rows - 1) / rows;
    } else {
        // One extra spacing is added because the last column has no gap after it: width 320, cells
        // of 100 and spacing 10 give 330 / 110 = 3 columns. The small term in the floor keeps
        // rounding error from losing a column that fits exactly.
        float avail = gameObject().rect().rectSize.x - padding.left - padding.right + spacing.x;
        float step = cellSize.x + spacing.x;
        cols = step > 0 ? std::max(1, int(std::floor(avail / step + 1e-3f))) : 1;
        rows = n == 0 ? 0 : (n + cols - 1) / cols;
    }
}

Vec2 GridLayoutGroup::PreferredSize(int n) const {
    int cols = 0, rows = 0;
    GridSize(n, cols, rows);
    int usedCols = std::min(cols, n);
    return {padding.left + padding.right + float(usedCols) * cellSize.x +
                float(std::max(0, usedCols - 1)) * spacing.x,
            padding.top + padding.bottom + float(rows) * cellSize.y +
                float(std::max(0, rows - 1)) * spacing.y};
}

void GridLayoutGroup::OnLayout() {
    GameObject& self = gameObject();
    std::vector<GameObject*> kids;
    for (auto& ch : self.children())
        if (ch->activeSelf() && !ch->IsDestroyed()) kids.push_back(ch.get());
    const int n = int(kids.size());
    int cols = 0, rows = 0;
    GridSize(n, cols, rows);

    RectTransform& rt = self.rect();
    if (fitHeightToContent) {
        float want = PreferredSize(n).y;
        // Applied as a difference because sizeDelta equals the height only when the anchors don't
        // stretch. This comes before the empty return, so an empty list shrinks to its padding.
        rt.sizeDelta.y += want - rt.rectSize.y;
    }
    if (n == 0) return;
    const int usedCols = std::min(cols, n);
    const float blockW = float(usedCols) * cellSize.x + float(usedCols - 1) * spacing.x;
    const float blockH = float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    const float availW = rt.rectSize.x - padding.left - padding.right;
    const float availH =
        (fitHeightToContent ? PreferredSize(n).y : rt.rectSize.y) - padding.top - padding.bottom;
    const float startX = padding.left + (availW - blockW) * HorizontalFactor(childAlignment);
    const float startY = padding.top + (availH - blockH) * VerticalFactor(childAlignment);
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        RectTransform& c = kids[size_t(i)]->rect();
        float x = startX + float(col) * (cellSize.x + spacing.x);
        float y = startY + float(row) * (cellSize.y + spacing.y);
        c.anchorMin = c.anchorMax = {0, 1};
        c.sizeDelta = cellSize;
        // Offsets run from the parent's top left with y up, hence the minus: a cell 100 high at y
        // 0 with pivot 0.5 lands at -50.
        c.anchoredPosition = {x + cellSize.x * c.pivot.x, -(y + cellSize.y * (1 - c.pivot.y))};
    }
}

} // namespace engine::ui
