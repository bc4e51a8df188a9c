// The game screen template "SudokuGamePlay" (see game_screen_template.h).
#include "game/game_screen_template.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/ui_audio_controller.h"
#include "controllers/set_tablet_view.h"
#include "controllers/stack_manager.h"
#include "controllers/window_traits.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board_notice_ui.h"
#include "game/cell_details.h"
#include "game/game_board_template.h"
#include "game/game_screen_back.h"
#include "game/game_services.h"
#include "game/key_pad_ui_manage.h"
#include "game/mistake_ui_manage.h"
#include "game/power_ui_manage.h"
#include "game/selection_ring.h"
#include "game/sudoku_game_play.h"
#include "game/timer_manage.h"
#include "widgets/theme.h"

namespace GameScreenTemplate {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::ui::TextAnchor;
using namespace Theme;

// The key row of the keypad in its own units: nine cells of the game's 64 x 64 with 8 between.
constexpr float kKeyCell = 64;
constexpr float kKeySpacing = 8;
constexpr float kKeyRowWidth = 9 * kKeyCell + 8 * kKeySpacing;
constexpr float kMaxKeyScale = 1.7f;
// The width the portrait layout draws its sections at; the wide column scales them from it.
constexpr float kPortraitWidth = 1020;
// In the wide column a key is at most this many board cells wide.
constexpr float kMaxKeyToCell = 1.4f;

constexpr float kPowerCircle = 118;
constexpr float kTooltipHeight = 100;

// ---- Layout helpers ---------------------------------------------------------------------------

// Fits its object to the screen's safe area (window pixels, y down), whatever the canvas scale. In
// a wide window the safe area reaches past a letterboxed canvas's sides to the window's edges, so
// the wide arrangement has the whole width.
class SafeAreaFitter : public engine::Component {
  public:
    void OnLayout() override {
        const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
        if (!(w > 0) || !(h > 0)) return;
        const engine::Rect safe = engine::Screen::safeArea();
        engine::RectTransform& rt = gameObject().rect();
        const engine::ui::Canvas* canvas = nullptr;
        for (GameObject* p = gameObject().parent(); p; p = p->parent())
            if (auto* c = p->GetComponent<engine::ui::Canvas>(); c && c->enabled()) canvas = c;
        if (canvas && canvas->sideMargin() > 0 && canvas->scaleFactor() > 0 && SetTabletView::IsWide()) {
            // In canvas units: the insets of the safe area from the window's edges.
            const float s = canvas->scaleFactor();
            const float left = std::max(0.f, safe.x) / s, right = std::max(0.f, w - safe.x - safe.w) / s;
            const float top = std::max(0.f, safe.y) / s, bottom = std::max(0.f, h - safe.y - safe.h) / s;
            rt.anchorMin = {0, 0};
            rt.anchorMax = {1, 1};
            rt.sizeDelta = {2 * canvas->sideMargin() - left - right, -(top + bottom)};
            rt.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
            return;
        }
        rt.anchorMin = {std::clamp(safe.x / w, 0.f, 1.f), std::clamp(1 - (safe.y + safe.h) / h, 0.f, 1.f)};
        rt.anchorMax = {std::clamp((safe.x + safe.w) / w, 0.f, 1.f), std::clamp(1 - safe.y / h, 0.f, 1.f)};
        rt.sizeDelta = {0, 0};
        rt.anchoredPosition = {0, 0};
    }
};

// Places the sections of the screen down the safe area (every section anchored at the top centre).
class GameScreenLayout : public engine::Component {
  public:
    Ref<GameObject> topBar, infoRow, boardArea, powerBar, keypad, keyRow, banner;
    Ref<SudokuGamePlay> game;
    Ref<GameObject> notice;
    static constexpr int kTooltips = 4;
    Ref<GameObject> tooltips[kTooltips];
    // The power-bar slot each tooltip points at (hint, erase, erase, hint).
    int tooltipSlot[kTooltips] = {3, 1, 1, 3};

    void OnLayout() override {
        const Vec2 size = gameObject().rect().rectSize;
        const float W = size.x, H = size.y;
        if (!(W > 0) || !(H > 0)) return;
        const float bannerHeight = std::max(0.f, ServicesOf(*this).ads.BannerHeight());
        const float board = SetTabletView::IsWide() && W > H ? LayOutWide(W, H, bannerHeight)
                                                             : LayOutTall(W, H, bannerHeight);
        // The board follows its space when the window changes size.
        if (SudokuGamePlay* g = game.Get(); g && g->isGridGenerated && board != lastBoard_)
            g->GirdSizeCalculate();
        lastBoard_ = board;
    }

  private:
    static float KeypadHeight(float scale) { return kKeyCell * scale + 12; }

    // The portrait arrangement, down the window: top bar, info row, board, power bar, keypad.
    // Returns the board's size.
    float LayOutTall(float W, float H, float bannerHeight) {
        LeaveWide();
        const float inner = std::max(200.f, W - 2 * kSideMargin);

        // Keys as large as the width allows (up to kMaxKeyScale), then the board takes the largest
        // square that leaves room for everything; the keys never get wider than the board.
        auto keypadHeight = KeypadHeight;
        constexpr float kMinGaps = 12 + 24 + 8 + 20;
        float keyScale = std::min(inner / kKeyRowWidth, kMaxKeyScale);
        auto fixed = [&](float keyH) {
            return kTopBarHeight + kInfoRowHeight + kPowerBarHeight + keyH + bannerHeight + kMinGaps;
        };
        const float board = std::max(200.f, std::min(inner, H - fixed(keypadHeight(keyScale))));
        keyScale = std::min(keyScale, board / kKeyRowWidth);
        const float keyH = keypadHeight(keyScale);
        const float leftover = std::max(0.f, H - fixed(keyH) - board);

        float y = 0;
        // The top bar's buttons stay near the board on wide screens.
        Place(topBar.Get(), y, std::min(W, board + 2 * kSideMargin + 40), kTopBarHeight);
        y += kTopBarHeight;
        Place(infoRow.Get(), y, board, kInfoRowHeight);
        // Over the mistakes and time and up into the top bar, clear of the board below.
        PlaceNotice(y + kInfoRowHeight + 8, board, 0);
        y += kInfoRowHeight + 12 + leftover * 0.4f;
        // The board's space is 20 units larger than the board: the game fills it leaving that margin.
        Place(boardArea.Get(), y - 10, board + 20, board + 20);
        y += board + 24 + leftover * 0.25f;
        Place(powerBar.Get(), y, board, kPowerBarHeight);
        y += kPowerBarHeight + 8;
        if (GameObject* k = keypad.Get()) {
            // The keypad's own rectangle is the area in its units; its scale makes the keys large.
            k->rect().localScale = {keyScale, keyScale, 1};
            Place(k, y, board / keyScale, keyH / keyScale);
        }
        Place(banner.Get(), H - bannerHeight, W, bannerHeight);
        PlaceTooltips(board);
        return board;
    }

    // The wide arrangement: the board at the left as tall as the window allows, and beside it the
    // top bar, info row, power bar and keypad stacked in a column from the board's top to its
    // bottom, the pair centred across. The column's sections are drawn at a scale that fits the
    // column's width and height; the keys form a square grid when that makes them larger than one
    // row does. Returns the board's size.
    float LayOutWide(float W, float H, float bannerHeight) {
        constexpr float kEdge = 24, kMinColumn = 760, kMinGap = 24;
        const float tall = std::max(200.f, H - bannerHeight - 2 * kEdge);
        const float board = std::max(200.f, std::min(tall, W - 3 * kSideMargin - kMinColumn));
        // Not wider than most of the board: a very wide window keeps the pair together.
        const float column = std::max(200.f, std::min(W - board - 3 * kSideMargin, 0.8f * board));
        const float left = (W - board - kSideMargin - column) / 2;
        const float boardX = left + board / 2 - W / 2;
        const float columnX = left + board + kSideMargin + column / 2 - W / 2;
        const float boardTop = kEdge + (tall - board) / 2;

        // The sections' scale: their portrait width across the column, less when they would take
        // more than 60 % of the board's height, which leaves the rest to the keys.
        const float sections = kTopBarHeight + kInfoRowHeight + kPowerBarHeight;
        const float scale = std::clamp(std::min(column / kPortraitWidth, board * 0.6f / sections), 0.4f, 2.f);
        const float keysHeight = std::max(kKeyCell * 0.5f, board - scale * sections - 3 * kMinGap);
        const KeyGrid keys = FitKeys(column, keysHeight, board / 9 * kMaxKeyToCell);

        const float spare = std::max(0.f, board - scale * sections - keys.height);
        const float gap = spare / 3;
        float y = boardTop;
        Place(boardArea.Get(), boardTop - 10, board + 20, board + 20, boardX);
        PlaceScaled(topBar.Get(), y, column, kTopBarHeight, columnX, scale);
        // Over the top bar: the board beside it, and the power bar's tooltips below, stay clear.
        PlaceScaled(notice.Get(), y + (kTopBarHeight - BoardNoticeUI::kNoticeHeight) * scale, column,
                    BoardNoticeUI::kNoticeHeight, columnX, scale);
        y += kTopBarHeight * scale + gap;
        PlaceScaled(infoRow.Get(), y, column - 2 * kSideMargin * scale, kInfoRowHeight, columnX, scale);
        y += kInfoRowHeight * scale + gap;
        PlaceScaled(powerBar.Get(), y, column, kPowerBarHeight, columnX, scale);
        y += kPowerBarHeight * scale + gap;
        PlaceKeys(keys, y, columnX);
        Place(banner.Get(), H - bannerHeight, W, bannerHeight);
        PlaceTooltips(column / scale);
        wide_ = true;
        return board;
    }

    // The keys' arrangement in the wide column: `columns` keys a row, each `key` units square.
    struct KeyGrid {
        int columns = 9, rows = 1;
        float key = kKeyCell, width = kKeyRowWidth, height = kKeyCell;
    };

    int KeyCount() const {
        int n = 0;
        if (GameObject* row = keyRow.Get())
            for (auto& k : row->children())
                n += k->activeSelf() && !k->IsDestroyed();
        return n > 0 ? n : 9;
    }

    // The largest keys for the area, as one row or as a square grid, none larger than `maxKey`.
    KeyGrid FitKeys(float width, float height, float maxKey) const {
        const int n = KeyCount();
        const int square = int(std::ceil(std::sqrt(float(n))));
        KeyGrid best;
        best.key = 0;
        for (const int columns : {n, square}) {
            const int rows = (n + columns - 1) / columns;
            // In key units: the keys with their spacing, as in the portrait row.
            const float unitsW = columns + (columns - 1) * kKeySpacing / kKeyCell;
            const float unitsH = rows + (rows - 1) * kKeySpacing / kKeyCell;
            const float key = std::min({width / unitsW, height / unitsH, maxKey});
            if (key > best.key + 0.5f) best = {columns, rows, key, key * unitsW, key * unitsH};
        }
        return best;
    }

    // The keypad laid out as `keys` with its top at `top`; the key row's own layout in key units,
    // scaled up to the key size.
    void PlaceKeys(const KeyGrid& keys, float top, float x) {
        GameObject* k = keypad.Get();
        GameObject* row = keyRow.Get();
        if (!k || !row) return;
        k->rect().localScale = {1, 1, 1};
        Place(k, top, keys.width, keys.height, x);
        const float s = keys.key / kKeyCell;
        if (auto* grid = row->GetComponent<engine::ui::GridLayoutGroup>()) {
            grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = keys.columns;
            grid->spacing = {kKeySpacing, kKeySpacing};
        }
        row->rect().localScale = {s, s, 1};
        row->rect().sizeDelta = {keys.width / s, keys.height / s};
    }

    // Back from the wide arrangement: the sections, the notice and the key row at the portrait
    // layout's scale, the keys in one row again.
    void LeaveWide() {
        if (!wide_) return;
        wide_ = false;
        if (GameObject* n = notice.Get()) n->rect().localScale = {1, 1, 1};
        for (GameObject* o : {topBar.Get(), infoRow.Get(), powerBar.Get()})
            if (o) o->rect().localScale = {1, 1, 1};
        GameObject* row = keyRow.Get();
        if (!row) return;
        const int n = KeyCount();
        if (auto* grid = row->GetComponent<engine::ui::GridLayoutGroup>()) {
            grid->constraintCount = n;
            grid->spacing = {kKeySpacing, 0};
        }
        row->rect().localScale = {1, 1, 1};
        // The keypad fits the row to its new size once it has it, as on a window opened tall.
        row->rect().sizeDelta = {n * kKeyCell + (n - 1) * kKeySpacing, kKeyCell};
    }

    // Places a section drawn at `scale`: its rectangle in its own units, `width` and `top` in the
    // parent's.
    static void PlaceScaled(GameObject* o, float top, float width, float height, float x, float scale) {
        if (!o) return;
        Place(o, top, width / scale, height, x);
        o->rect().localScale = {scale, scale, 1};
    }

    static void Place(GameObject* o, float top, float width, float height, float x = 0) {
        if (!o) return;
        engine::RectTransform& rt = o->rect();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 1};
        rt.anchoredPosition = {x, -top};
        rt.sizeDelta = {width, height};
    }

    // The notice as wide as its section, its bottom edge at `bottom`.
    void PlaceNotice(float bottom, float width, float x) {
        Place(notice.Get(), bottom - BoardNoticeUI::kNoticeHeight, width, BoardNoticeUI::kNoticeHeight, x);
    }

    // Tooltips sit over the power bar, as wide as fits, their arrow under the button they explain.
    void PlaceTooltips(float barWidth) {
        const float slotWidth = barWidth / 4;
        const float width = std::min(barWidth, 720.f);
        for (int i = 0; i < kTooltips; ++i) {
            GameObject* tip = tooltips[i].Get();
            if (!tip) continue;
            const float buttonX = (float(tooltipSlot[i]) - 1.5f) * slotWidth;
            const float x = std::clamp(buttonX, -(barWidth - width) / 2, (barWidth - width) / 2);
            tip->rect().sizeDelta = {width, kTooltipHeight};
            tip->rect().anchoredPosition = {x, 6};
            if (GameObject* arrow = tip->Find("Arrow")) arrow->rect().anchoredPosition = {buttonX - x, 0};
        }
    }

    float lastBoard_ = -1;
    bool wide_ = false;
};

// Small touches that follow the game: the pencil badge is accent-filled while pencil mode is on,
// the mistake count turns to the warning colour after the first mistake, and a used-up digit's
// key shows its digit dimmed. The board, the mistakes and time, the power-ups and the keys are drawn
// only once the board is built (before that an empty board space and the first "0/3" would show
// for a frame),
// and the board is hidden while the pause dialog is in front.
class GameScreenLook : public engine::Component {
  public:
    Ref<SudokuGamePlay> game;
    Ref<engine::ui::Image> pencilBadge;
    Ref<engine::ui::Text> pencilLabel;
    Ref<engine::ui::Image> pencilIcon;
    Ref<MistakeUIManage> mistakes;
    Ref<engine::ui::CanvasGroup> board, info, powerBar, keys;
    Ref<KeyPadUIManage> keypad;

    static constexpr const char* kUsedDigit = "UsedDigit";

    void OnLayout() override {
        SudokuGamePlay* g = game.Get();
        const bool pencil = g && g->IsPencilMode();
        if (pencilBadge) pencilBadge->color = pencil ? Colors().accent : Colors().lineThin;
        if (pencilLabel) pencilLabel->color = pencil ? Colors().textOnAccent : Colors().textPrimary;
        if (pencilIcon) pencilIcon->color = pencil ? Colors().accent : Colors().textPrimary;
        if (MistakeUIManage* m = mistakes.Get())
            if (m->mistakeText)
                m->mistakeText->color = m->currentMistakeCount > 0 ? Colors().warning : Colors().textPrimary;
        const bool built = g && g->isGridGenerated;
        if (board) board->alpha = built && !Paused() ? 1.f : 0.f;
        if (info) info->alpha = built ? 1.f : 0.f;
        // Keys and power-ups under an empty space would show for the frame before the board.
        if (powerBar) powerBar->alpha = built ? 1.f : 0.f;
        if (keys) keys->alpha = built ? 1.f : 0.f;
        if (KeyPadUIManage* k = keypad.Get())
            for (int d = 1; d <= 9; ++d)
                DimIfUsed(k->KeyOf(d));
    }

  private:
    static bool Paused() {
        auto* stack = Orchardline::Controllers::StackManager::Existing();
        engine::GameObject* front = stack ? stack->PeekScreen() : nullptr;
        return front && front->GetComponent<Orchardline::Controllers::HidesTheBoard>();
    }

    static void DimIfUsed(GameObject* key) {
        if (!key) return;
        GameObject* used = key->Find(kUsedDigit);
        GameObject* digit = key->Find("Text");
        auto* button = key->GetComponent<engine::ui::Button>();
        const bool usedUp = digit && !digit->activeSelf() && button && !button->interactable;
        if (!usedUp) {
            if (used) used->SetActive(false);
            return;
        }
        if (!used) used = MakeUsedDigit(*key, *digit);
        used->SetActive(true);
    }

    // A copy of the key's digit in a faint colour, shown instead of the hidden digit.
    static GameObject* MakeUsedDigit(GameObject& key, const GameObject& digit) {
        GameObject* used = key.CreateChild(kUsedDigit);
        used->rect() = digit.rect();
        auto* label = used->AddComponent<engine::ui::Text>();
        if (const auto* original = digit.GetComponent<engine::ui::Text>()) {
            label->text = original->text;
            label->fontSize = original->fontSize;
            label->minFontSize = original->minFontSize;
            label->bold = original->bold;
            label->fontLanguage = original->fontLanguage;
        }
        label->color = Colors().usedKeyDigit;
        return used;
    }
};

// The keyboard on the desktop, while the game screen is the front window: digits (also the
// keypad's) enter numbers, the arrows move the selection, Backspace, Delete, 0 and E erase, U and
// Ctrl+Z undo, P or N switch pencil mode and H asks for a hint.
//
// A shortcut calls its operation at once and shows the on-screen button's press. It neither waits
// the buttons' delay nor closes the input gate, so a key typed right after it is never dropped;
// the keys of one frame act in the order they were typed.
class GameKeyboardShortcuts : public engine::Component {
  public:
    Ref<SudokuGamePlay> game;
    Ref<KeyPadUIManage> keypad;
    Ref<PowerUIManage> power;
    Ref<GameObject> undo, erase, pencil, hint;
    Ref<engine::ui::Text> pencilLabel;

    void Update() override {
        SudokuGamePlay* g = game.Get();
        const bool live = g && g->isGridGenerated && InFront();
        HoldDigit(live);
        if (!live) return;
        for (const engine::KeyPress& press : engine::Input::KeysDown()) {
            // An earlier key of the frame may have opened a window over the game (a hint with no
            // stock opens the purchase screen): later keys then belong to that window.
            if (!game.Get() || !InFront()) return;
            Act(press);
        }
    }

    void OnDisable() override { HoldDigit(false); }

  private:
    // The digit key held down last lights its marks on the board until it is let go.
    void HoldDigit(bool live) {
        int held = 0;
        if (live)
            for (const engine::Key key : engine::Input::KeysHeld())
                if (engine::DigitOf(key) >= 1) held = engine::DigitOf(key);
        if (KeyPadUIManage* k = keypad.Get()) k->HoldFromKeyboard(held);
    }

    void Act(const engine::KeyPress& press) {
        using engine::Key;
        const bool ctrl = press.mods & engine::KeyModCtrl;
        if (ctrl) {
            if (press.key == Key::Z) Undo();
            return;
        }
        if (const int digit = engine::DigitOf(press.key); digit >= 1) {
            if (KeyPadUIManage* k = keypad.Get()) k->PressFromKeyboard(digit);
            return;
        }
        switch (press.key) {
        case Key::Backspace:
        case Key::Delete:
        case Key::Digit0:
        case Key::E:
            if (PowerUIManage* p = Pressed(erase)) p->EraseButton();
            break;
        case Key::U:
            Undo();
            break;
        case Key::P:
        case Key::N:
            if (Pressed(pencil))
                if (SudokuGamePlay* g = game.Get()) g->PencilManage(pencilLabel.Get());
            break;
        case Key::H:
            if (PowerUIManage* p = Pressed(hint)) p->HintButton();
            break;
        case Key::Left:
            Move(0, -1);
            break;
        case Key::Right:
            Move(0, 1);
            break;
        case Key::Up:
            Move(-1, 0);
            break;
        case Key::Down:
            Move(1, 0);
            break;
        default:
            break;
        }
    }

    void Undo() {
        if (PowerUIManage* p = Pressed(undo)) p->UndoButton();
    }

    // The button's tap feedback (its sound and press animation); the power bar when there is one.
    PowerUIManage* Pressed(const Ref<GameObject>& button) {
        PowerUIManage* p = power.Get();
        if (!p) return nullptr;
        ServicesOf(*this).audio.PressButton(button.Get(), true);
        return p;
    }

    bool InFront() const {
        const GameObject* window = &gameObject(); // the component sits on the window
        auto* stack = Orchardline::Controllers::StackManager::Existing();
        return !stack || stack->PeekScreen() == window;
    }

    void Move(int dRow, int dCol) {
        SudokuGamePlay* g = game.Get();
        CellDetails* from = g->LastSelectedCell();
        const int row = from ? std::clamp(from->cellRow + dRow, 0, 8) : 0;
        const int col = from ? std::clamp(from->cellColumn + dCol, 0, 8) : 0;
        for (CellDetails* c : g->_cellDataList)
            if (c && c->cellRow == row && c->cellColumn == col) {
                g->ManageCellSelection(&c->gameObject());
                return;
            }
    }
};

// ---- Builders -----------------------------------------------------------------------------------

GameObject* Section(GameObject& parent, const std::string& name) {
    GameObject* o = parent.CreateChild(name);
    o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {0.5f, 1};
    return o;
}

// The round white buttons of the top bar.
GameObject* MakeTopButton(GameObject& bar, const std::string& name, const std::string& sprite, float anchorX,
                          float offsetX) {
    GameObject* b = MakeIconButton(bar, name, sprite, ButtonStyle::Plain, {112, 112});
    Anchor(*b, {anchorX, 0.5f}, {offsetX, 0});
    if (auto* image = b->GetComponent<engine::ui::Image>()) {
        image->color = Colors().panel;
        image->shadow = true;
        image->shadowOffset = {0, -4};
        image->shadowSoftness = 14;
        image->shadowColor = WithAlphaByte(Colors().shadow, 40);
    }
    if (GameObject* icon = b->Find("Icon")) icon->rect().sizeDelta = {52, 52};
    return b;
}

// A caption over a value, aligned left or right: the mistakes and the timer.
engine::ui::Text* MakeInfo(GameObject& row, const std::string& captionName, const std::string& captionKey,
                           const std::string& valueName, bool right) {
    const float anchorX = right ? 1.f : 0.f;
    const TextAnchor align = right ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
    engine::ui::Text* caption = MakeLabel(row, captionName, captionKey, kFontCaption, Colors().textSecondary,
                                          {420, 40}, {0, 0}, align);
    Anchor(caption->gameObject(), {anchorX, 1}, {0, -4});
    engine::ui::Text* value =
        MakeLabel(row, valueName, "", kFontSmall + 6, Colors().textPrimary, {420, 52}, {0, 0}, align, true);
    value->fontLanguage = "en"; // digits
    Anchor(value->gameObject(), {anchorX, 0}, {0, 4});
    return value;
}

struct PowerSlot {
    GameObject* button = nullptr;
    GameObject* circle = nullptr;
    GameObject* icon = nullptr;
};

// One power-up button: a white disc with the icon and the label under it. The whole slot is the
// button, so the touch target is generous, and the press animation scales all of it.
PowerSlot MakePowerSlot(GameObject& bar, const std::string& name, const std::string& sprite,
                        const std::string& key, int index) {
    PowerSlot s;
    s.button = bar.CreateChild(name);
    s.button->rect().anchorMin = {index * 0.25f, 0};
    s.button->rect().anchorMax = {(index + 1) * 0.25f, 1};
    s.button->rect().sizeDelta = {0, 0};
    auto* hit = s.button->AddComponent<engine::ui::Image>();
    hit->color = {255, 255, 255, 0}; // the touch area
    auto* button = s.button->AddComponent<engine::ui::Button>();

    engine::ui::Image* disc =
        MakeRect(*s.button, "Circle", Colors().panel, {kPowerCircle, kPowerCircle}, {0, 28});
    disc->sprite = "circle";
    disc->shadow = true;
    disc->shadowOffset = {0, -5};
    disc->shadowSoftness = 16;
    disc->shadowColor = WithAlphaByte(Colors().shadow, 38);
    button->SetTargetGraphic(disc);
    button->pressedColor = Colors().pressedTint;
    s.circle = disc->owner();
    s.icon = MakeIcon(*s.circle, "Icon", sprite, Colors().textPrimary, 54)->owner();

    engine::ui::Text* label =
        MakeLabel(*s.button, "Label", key, kFontCaption, Colors().textSecondary, {230, 44});
    Anchor(label->gameObject(), {0.5f, 0}, {0, 6});
    return s;
}

// A round badge at the top right of a power-up disc.
engine::ui::Image* MakeCornerBadge(GameObject& slot, const std::string& name, Vec2 size) {
    engine::ui::Image* badge = MakeRect(slot, name, Colors().accent, size, {44, 28 + 44}, size.y / 2);
    badge->borderWidth = 4;
    badge->borderColor = Colors().screenBackground;
    return badge;
}

GameObject* MakeTooltip(GameObject& bar, const std::string& name, const std::string& key) {
    engine::ui::Image* body = MakeRect(bar, name, Colors().tooltip, {600, kTooltipHeight}, {0, 0}, 26);
    GameObject* tip = body->owner();
    tip->rect().anchorMin = tip->rect().anchorMax = {0.5f, 1};
    tip->rect().pivot = {0.5f, 0};
    body->shadow = true;
    body->shadowOffset = {0, -6};
    body->shadowSoftness = 18;
    body->shadowColor = WithAlphaByte(Colors().shadow, 60);
    // The arrow: a small turned square under the bubble.
    engine::ui::Image* arrow = MakeRect(*tip, "Arrow", Colors().tooltip, {30, 30});
    arrow->gameObject().rect().anchorMin = arrow->gameObject().rect().anchorMax = {0.5f, 0};
    arrow->gameObject().rect().localRotation = 45;
    engine::ui::Text* text = MakeLabel(*tip, "Text", key, kFontSmall, Colors().tooltipText, {560, 80});
    text->gameObject().rect().anchorMin = {0, 0};
    text->gameObject().rect().anchorMax = {1, 1};
    text->gameObject().rect().sizeDelta = {-48, -16};
    tip->SetActive(false);
    return tip;
}

// One number key: a white tile with the digit ("Text", the first child) and under it how many of
// the digit are still to be placed ("NoOfRemainCount").
std::shared_ptr<GameObject> BuildKey() {
    auto key = GameObject::Create("Key");
    key->rect().sizeDelta = {kKeyCell, kKeyCell};
    auto* tile = key->AddComponent<engine::ui::Image>();
    tile->color = Colors().panel;
    tile->SetCornerRadius(12);
    tile->shadow = true;
    tile->shadowOffset = {0, -2};
    tile->shadowSoftness = 6;
    tile->shadowColor = WithAlphaByte(Colors().shadow, 34);
    auto* button = key->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(tile);
    button->pressedColor = Colors().keyPressedTint;
    button->disabledColor = {255, 255, 255, 120};

    GameObject* digit = key->CreateChild("Text");
    digit->rect().anchorMin = {0, 0.3f};
    digit->rect().anchorMax = {1, 1};
    digit->rect().sizeDelta = {0, 0};
    digit->rect().anchoredPosition = {0, -1};
    auto* digitLabel = digit->AddComponent<engine::ui::Text>();
    digitLabel->fontSize = 36;
    digitLabel->minFontSize = 12;
    digitLabel->bold = true;
    digitLabel->color = Colors().accentDark;
    digitLabel->fontLanguage = "en";

    GameObject* count = key->CreateChild("NoOfRemainCount");
    count->rect().anchorMin = {0, 0.04f};
    count->rect().anchorMax = {1, 0.34f};
    count->rect().sizeDelta = {0, 0};
    auto* countLabel = count->AddComponent<engine::ui::Text>();
    countLabel->fontSize = 15;
    countLabel->minFontSize = 8;
    countLabel->color = Colors().textSecondary;
    countLabel->fontLanguage = "en";
    key->SetActive(false);
    return key;
}

} // namespace

std::shared_ptr<GameObject> BuildGameScreen() {
    std::shared_ptr<GameObject> window = MakeWindow("SudokuGamePlay");
    window->AddComponent<Orchardline::Controllers::GamePlayBack>();
    window->AddComponent<Orchardline::Controllers::TakesItsOwnKeys>();
    MakeScreenBackground(*window);
    GameObject* safe = window->CreateChild("SafeArea");
    safe->rect().StretchToFill();
    safe->AddComponent<SafeAreaFitter>();
    auto* layout = safe->AddComponent<GameScreenLayout>();
    auto* look = window->AddComponent<GameScreenLook>();

    // ---- Top bar: back, title, pause -----------------------------------------------------------
    GameObject* top = Section(*safe, "TopBar");
    GameObject* back = MakeTopButton(*top, "BtnBackfromGameplay", "back", 0, kSideMargin);
    GameObject* pause = MakeTopButton(*top, "BtnPauseClick", "pause", 1, -kSideMargin);
    engine::ui::Text* title = MakeLabel(*top, "titleText", "", kFontHeading - 6, Colors().textPrimary,
                                        {0, 90}, {0, 0}, TextAnchor::MiddleCenter, true);
    title->gameObject().rect().anchorMin = {0, 0.5f};
    title->gameObject().rect().anchorMax = {1, 0.5f};
    title->gameObject().rect().sizeDelta = {-2 * (kSideMargin + 112 + 24), 90};

    // ---- Mistakes and timer --------------------------------------------------------------------
    GameObject* info = Section(*safe, "InfoRow");
    engine::ui::Text* mistakeText = MakeInfo(*info, "MistakesCaption", "Mistakes", "mistakeText", false);
    auto* mistakes = mistakeText->gameObject().AddComponent<MistakeUIManage>();
    mistakes->mistakeText = mistakeText;
    engine::ui::Text* timerText = MakeInfo(*info, "TimeCaption", "Time", "timerText", true);
    auto* timer = timerText->gameObject().AddComponent<TimerManage>();
    timer->timerText = timerText;

    // ---- The board: the game component takes the pointer on its space --------------------------
    GameObject* area = Section(*safe, "BoardArea");
    auto* game = area->AddComponent<SudokuGamePlay>();
    GameObject* board = GameBoardTemplate::BuildBoardContainer(*area);
    GameBoardTemplate::Install(*game, board);
    game->titleText = title;

    // ---- Power-up bar ----------------------------------------------------------------------------
    GameObject* bar = Section(*safe, "PowerBar");
    auto* power = bar->AddComponent<PowerUIManage>();
    PowerSlot undo = MakePowerSlot(*bar, "BtnUndoClick", "undo", "Undo", 0);
    PowerSlot erase = MakePowerSlot(*bar, "BtnEraseClick", "eraser", "Erase", 1);
    PowerSlot pencil = MakePowerSlot(*bar, "BtnPencilClick", "pencil", "Pencil", 2);
    PowerSlot hint = MakePowerSlot(*bar, "BtnHintClick", "lightbulb", "Hint", 3);

    // The pencil's ON/OFF badge: a pill with the label the game writes into (its parent is the
    // button, as BtnPencilClick wants).
    engine::ui::Image* pill = MakeCornerBadge(*pencil.button, "PencilBadge", {104, 46});
    pill->gameObject().rect().anchoredPosition.x += 8;
    engine::ui::Text* pencilLabel =
        MakeLabel(*pencil.button, "PencilOff", "", 22, Colors().textSecondary, {88, 38},
                  pill->gameObject().rect().anchoredPosition, TextAnchor::MiddleCenter, true);
    pencilLabel->minFontSize = 14;
    game->PencilOff = pencilLabel;

    // The hint badges: the stock, or the video mark when it is empty.
    engine::ui::Image* count = MakeCornerBadge(*hint.button, "HintCount", {50, 50});
    engine::ui::Text* countText = MakeLabel(count->gameObject(), "Text", "", 24, Colors().textOnAccent,
                                            {40, 36}, {0, 0}, TextAnchor::MiddleCenter, true);
    countText->fontLanguage = "en";
    countText->wrap = false; // a long count widens the badge (PowerUIManage::ShowCount)
    engine::ui::Image* video = MakeCornerBadge(*hint.button, "VideoAd", {50, 50});
    MakeIcon(video->gameObject(), "Icon", "video", Colors().textOnAccent, 28);
    video->gameObject().SetActive(false);
    // Once no video can come: the video mark struck through, in grey.
    engine::ui::Image* noVideo = MakeCornerBadge(*hint.button, "NoVideo", {50, 50});
    noVideo->color = Colors().textSecondary;
    MakeIcon(noVideo->gameObject(), "Icon", "video_off", Colors().textOnAccent, 28);
    noVideo->gameObject().SetActive(false);

    power->hintCountObj = count->owner();
    power->videoAdObj = video->owner();
    power->noVideoObj = noVideo->owner();
    power->HintIcon = hint.icon;
    power->preFilledCellSelectedHintObj =
        MakeTooltip(*bar, "preFilledCellSelectedHintObj", "This cell is already solved");
    power->preFilledCellSelectedEraseObj =
        MakeTooltip(*bar, "preFilledCellSelectedEraseObj", "This number can't be erased");
    power->emptyCellSelectedEraseObj =
        MakeTooltip(*bar, "emptyCellSelectedEraseObj", "This cell is already empty");
    power->noVideoHintObj = MakeTooltip(*bar, "noVideoHintObj", "No video is available");

    // The line that teaches a hint, and tells when the board can no longer be finished: placed by
    // the layout where it hides no cell, in front of the sections.
    GameObject* noticeObj = MakeTooltip(*safe, "BoardNotice", "");
    if (GameObject* arrow = noticeObj->Find("Arrow")) arrow->SetActive(false);
    if (auto* body = noticeObj->GetComponent<engine::ui::Image>()) body->raycastTarget = false;
    auto* notices = area->AddComponent<BoardNoticeUI>();
    notices->game = game->SelfRef<SudokuGamePlay>();
    notices->noticeObj = noticeObj;
    notices->noticeText = noticeObj->Find("Text")->GetComponent<engine::ui::Text>();
    notices->noticeText->gameObject().rect().sizeDelta = {-48, -20};
    notices->noticeText->raycastTarget = false;

    Ref<PowerUIManage> powerRef = power->SelfRef<PowerUIManage>();
    auto bindSlot = [&](PowerSlot& slot, void (PowerUIManage::*handler)(GameObject*)) {
        Ref<GameObject> pressed = slot.button->SelfRef();
        OnClick(*slot.button, [powerRef, pressed, handler] {
            if (PowerUIManage* p = powerRef.Get()) (p->*handler)(pressed.Get());
        });
    };
    bindSlot(undo, &PowerUIManage::BtnUndoClick);
    bindSlot(erase, &PowerUIManage::BtnEraseClick);
    bindSlot(hint, &PowerUIManage::BtnHintClick);
    Ref<engine::ui::Text> pencilLabelRef = pencilLabel->SelfRef<engine::ui::Text>();
    OnClick(*pencil.button, [powerRef, pencilLabelRef] {
        if (PowerUIManage* p = powerRef.Get()) p->BtnPencilClick(pencilLabelRef.Get());
    });

    // ---- Number keys -----------------------------------------------------------------------------
    GameObject* keypadObject = Section(*safe, "KeyPad");
    GameObject* keyRow = keypadObject->CreateChild("KeyRow");
    auto* grid = keyRow->AddComponent<engine::ui::GridLayoutGroup>();
    grid->cellSize = {kKeyCell, kKeyCell};
    grid->spacing = {kKeySpacing, 0};
    grid->childAlignment = TextAnchor::MiddleCenter;
    auto* keypad = keypadObject->AddComponent<KeyPadUIManage>();
    keypad->containerTrans = keyRow;
    keypad->keyTemplate = BuildKey;
    keypad->tapSound = engine::AudioClip::Load("tapSound");

    // ---- The banner's strip ----------------------------------------------------------------------
    GameObject* banner = Section(*safe, "BannerSpace");
    noticeObj->SetAsLastSibling();

    // The back and pause buttons call the game's handlers (which follow the button pattern).
    Ref<SudokuGamePlay> gameRef = game->SelfRef<SudokuGamePlay>();
    OnClick(*back, [gameRef] {
        if (SudokuGamePlay* g = gameRef.Get()) g->BtnBackfromGameplay();
    });
    OnClick(*pause, [gameRef] {
        if (SudokuGamePlay* g = gameRef.Get()) g->BtnPauseClick();
    });

    layout->topBar = top->SelfRef();
    layout->infoRow = info->SelfRef();
    layout->boardArea = area->SelfRef();
    layout->powerBar = bar->SelfRef();
    layout->keypad = keypadObject->SelfRef();
    layout->keyRow = keyRow->SelfRef();
    layout->banner = banner->SelfRef();
    layout->game = gameRef;
    layout->tooltips[0] = power->preFilledCellSelectedHintObj->SelfRef();
    layout->tooltips[1] = power->preFilledCellSelectedEraseObj->SelfRef();
    layout->tooltips[2] = power->emptyCellSelectedEraseObj->SelfRef();
    layout->tooltips[3] = power->noVideoHintObj->SelfRef();
    layout->notice = noticeObj->SelfRef();

    auto* ring = window->AddComponent<SelectionRing>();
    ring->game = gameRef;
    ring->color = Colors().selectionRing;

    auto* keys = window->AddComponent<GameKeyboardShortcuts>();
    keys->game = gameRef;
    keys->keypad = keypad->SelfRef<KeyPadUIManage>();
    keys->power = powerRef;
    keys->undo = undo.button->SelfRef();
    keys->erase = erase.button->SelfRef();
    keys->pencil = pencil.button->SelfRef();
    keys->hint = hint.button->SelfRef();
    keys->pencilLabel = pencilLabelRef;

    look->game = gameRef;
    look->pencilBadge = pill->SelfRef<engine::ui::Image>();
    look->pencilLabel = pencilLabelRef;
    look->pencilIcon = pencil.icon->GetComponent<engine::ui::Image>()->SelfRef<engine::ui::Image>();
    look->mistakes = mistakes->SelfRef<MistakeUIManage>();
    look->board = area->AddComponent<engine::ui::CanvasGroup>()->SelfRef<engine::ui::CanvasGroup>();
    look->info = info->AddComponent<engine::ui::CanvasGroup>()->SelfRef<engine::ui::CanvasGroup>();
    look->powerBar = bar->AddComponent<engine::ui::CanvasGroup>()->SelfRef<engine::ui::CanvasGroup>();
    look->keys = keypadObject->AddComponent<engine::ui::CanvasGroup>()->SelfRef<engine::ui::CanvasGroup>();
    look->keypad = keypad->SelfRef<KeyPadUIManage>();
    return window;
}

} // namespace GameScreenTemplate

void RegisterGameScreenTemplate(engine::Engine& engine) {
    engine.RegisterTemplate("SudokuGamePlay", GameScreenTemplate::BuildGameScreen);
}
