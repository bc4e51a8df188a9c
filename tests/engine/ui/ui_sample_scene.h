/*
 * Builds two fixed scenes in code from literal positions, colours and strings, with no game logic
 * behind them: the buttons get no click handlers, and the digits, counts and times are sample
 * values. Each builder makes its own canvas and Palette, hangs the parts below that canvas with
 * Child, Stretch and AddImage, and returns the canvas. Label and IconButton cover the repeated
 * text and round button shapes. Neither builder steps the engine, so the caller has to run the
 * frame that lays the scene out. Children are addressed by name paths, so object names matter as
 * much as positions.
 */
#pragma once
// A small game-like screen used by the screenshot test: top bar, board, power-ups, number keys,
// and optionally a dialog over a dimmed backdrop.
#include <string>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "engine/ui/vector_icons.h"
#include "ui_test_support.h"

namespace uitest {

// Colours are red, green, blue, alpha from 0 to 255. Each builder holds its own copy, so nothing
// carries over between scenes. The value of path is the one the cell view tests expect for cells
// sharing the selected cell's row, column or box.
struct Palette {
    Color background{246, 247, 250, 255};
    Color ink{33, 37, 41, 255};
    Color muted{108, 117, 125, 255};
    Color line{52, 58, 64, 255};
    Color accent{58, 110, 240, 255};
    Color accentSoft{225, 234, 253, 255};
    Color given{33, 37, 41, 255};
    Color entered{40, 40, 200, 255};
    Color selected{150, 235, 248, 255};
    Color path{239, 250, 255, 255};
};

// Adds a Text to an existing object and returns it, so a caller can chain settings that have no
// parameter here, such as alignment, minFontSize or fontLanguage. The object's rect must be set by
// the caller, since only the text is touched.
inline Text* Label(GameObject* o, const std::string& s, float size, Color c, bool bold = false) {
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    return t;
}

// The Button and its circle image sit on the outer object, and the icon is a centred child of half
// the size: a button of 110 gets an icon of 55. The outer object is returned, so
// GetComponent<Image> on it gives the background and not the icon.
inline GameObject* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Vec2 pos,
                              float size, Color fg, Color bg) {
    GameObject* b = Child(parent, name, pos, {size, size});
    auto* img = AddImage(b, bg);
    img->sprite = "circle";
    b->AddComponent<Button>();
    GameObject* i = Child(b, "Icon", {0, 0}, {size * 0.5f, size * 0.5f});
    auto* ii = AddImage(i, fg);
    ii->sprite = icon;
    // The icon covers the middle of the button, so it is taken out of hit testing and a press
    // there lands on the object that has the Button.
    ii->raycastTarget = false;
    return b;
}

// Builds the game screen under a new canvas; returns the canvas.
inline GameObject* BuildGameScreen(Engine& e, bool dialog) {
    Palette p;
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* screen = Stretch(canvas, "SudokuGamePlay");
    AddImage(screen, p.background);

    // Top bar.
    GameObject* top = canvas->CreateChild("TopBar");
    // Both anchors lie on the parent's top edge and span its width, so sizeDelta adds 0 to the
    // width and gives a height of 170. With the pivot at the top, the bar hangs down from the
    // edge.
    top->rect().anchorMin = {0, 1};
    top->rect().anchorMax = {1, 1};
    top->rect().pivot = {0.5f, 1};
    top->rect().sizeDelta = {0, 170};
    // A background with alpha 0 leaves only the icon to be seen.
    IconButton(top, "BtnBackClick", "back", {-450, -10}, 110, p.ink, {0, 0, 0, 0});
    IconButton(top, "BtnPauseClick", "pause", {450, -10}, 110, p.ink, {0, 0, 0, 0});
    GameObject* title = Child(top, "Title", {0, -10}, {600, 90});
    Label(title, "Medium", 54, p.ink, true);

    GameObject* info = Child(canvas, "Info", {0, 650}, {960, 70});
    // Mistakes and Timer are each 480 wide and centred at -240 and 240, so together they fill the
    // 960 of Info, one text aligned to the left end and the other to the right.
    GameObject* mistakes = Child(info, "Mistakes", {-240, 0}, {480, 70});
    Label(mistakes, "Mistakes 0/3", 36, p.muted)->alignment = TextAnchor::MiddleLeft;
    GameObject* timer = Child(info, "Timer", {240, 0}, {480, 70});
    Label(timer, "00:04:27", 36, p.muted)->alignment = TextAnchor::MiddleRight;

    // Board: dark container showing through the spacing as thin box and cell lines.
    const char* puzzle = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    GameObject* board = Child(canvas, "Board", {0, 180}, {600, 600});
    // The board is laid out in 600 units and then scaled, so it takes up 600 * 1.75 = 1050 units
    // of the canvas. All the sizes below are in unscaled units.
    board->rect().localScale = {1.75f, 1.75f, 1};
    auto* bimg = AddImage(board, p.line);
    bimg->SetCornerRadius(6);
    bimg->shadow = true;
    bimg->shadowOffset = {0, -3};
    bimg->shadowSoftness = 10;
    auto* grid = board->AddComponent<GridLayoutGroup>();
    // The sizes have to add up to the 600 of the board: three boxes of 196, two gaps of 3 and a
    // padding of 3 on both sides give 588 + 6 + 6 = 600.
    grid->cellSize = {196, 196};
    grid->spacing = {3, 3};
    grid->padding = {3, 3, 3, 3};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    int n = 0;
    for (int b = 0; b < 9; ++b) {
        GameObject* box = board->CreateChild("Box_" + std::to_string(b));
        auto* bg = box->AddComponent<GridLayoutGroup>();
        // Three cells of 64 and two gaps of 2 give 192 + 4 = 196, the box size set in the outer
        // grid. Changing one of these numbers means changing the other grid too.
        bg->cellSize = {64, 64};
        bg->spacing = {2, 2};
        bg->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        bg->constraintCount = 3;
        // The box has its own lighter grey, which shows through the gaps of 2 between cells, while
        // the board's dark colour shows through the gaps of 3 between boxes.
        AddImage(box, {200, 205, 212, 255});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Turns a box and a place inside it into board coordinates. For b = 5, 3 * (5 / 3)
                // = 3 and 3 * (5 % 3) = 6, so the box covers rows 3 to 5 and columns 6 to 8.
                int row = 3 * (b / 3) + i, col = 3 * (b % 3) + j;
                // Numbers run box by box and not along the board's rows, from 1 to 81. Box_0 holds
                // Cell_1 to Cell_9, and its Cell_5 (i = 1, j = 1) is row 1, column 1, which the
                // lookup after the loops relies on.
                GameObject* cell = box->CreateChild("Cell_" + std::to_string(++n));
                Color bgc = {255, 255, 255, 255};
                if (row == 4 || col == 2 || b == 4) bgc = p.path;
                // Has to follow the path test: this cell also matches row 4 and column 2, so in
                // the other order it would end up with the path colour.
                if (row == 4 && col == 2) bgc = p.selected;
                AddImage(cell, bgc);
                GameObject* text = Stretch(cell, "Text");
                // The puzzle string holds the 81 digits row by row, so row 1, column 1 is index
                // 10. A '0' stands for an empty cell, which still gets a label with empty text
                // that can be filled in later.
                char d = puzzle[row * 9 + col];
                Label(text, d == '0' ? "" : std::string(1, d), 44, p.given);
                if (row == 1 && col == 1) Label(text, "", 44, p.entered);
                GameObject* pencil = Stretch(cell, "Pencil");
                auto* pg = pencil->AddComponent<GridLayoutGroup>();
                // Three marks of 21 take 63 of the cell's 64 units.
                pg->cellSize = {21, 21};
                pg->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                pg->constraintCount = 3;
                for (int k = 1; k <= 9; ++k) {
                    GameObject* m = pencil->CreateChild(std::to_string(k));
                    // All nine marks are created, with empty text for those that are off, so each
                    // digit keeps its own slot in the 3 x 3 grid. Only row 0, column 2, empty in
                    // the puzzle, shows any: 1, 2, 4 and 9.
                    bool on = row == 0 && col == 2 && (k == 1 || k == 2 || k == 4 || k == 9);
                    Label(m, on ? std::to_string(k) : "", 16, p.muted)->minFontSize = 8;
                }
                // The pencil layer stays active only in the one cell that has marks; in the other
                // 80 it is switched off with its nine labels.
                pencil->SetActive(row == 0 && col == 2);
            }
    }
    // One entered digit.
    board->Find("Box_0/Cell_5/Text")->GetComponent<Text>()->text = "2";
    board->Find("Box_0/Cell_5/Text")->GetComponent<Text>()->color = p.entered;

    // Power-ups: round buttons with icons and captions; the pencil's ON/OFF and the hint's badge.
    GameObject* powers = Child(canvas, "Powers", {0, -500}, {1000, 190});
    // The three arrays are read with the same index, and the loop below also picks out 2 for the
    // pencil's tag and 3 for the hint's badge, so reordering the buttons means changing all of
    // them together.
    const char* icons[4] = {"undo", "eraser", "pencil", "lightbulb"};
    const char* names[4] = {"BtnUndoClick", "BtnEraseClick", "BtnPencilClick", "BtnHintClick"};
    const char* captions[4] = {"Undo", "Erase", "Pencil", "Hint"};
    for (int i = 0; i < 4; ++i) {
        // The centres come out at -360, -120, 120 and 360, evenly spaced around the middle of the
        // row.
        GameObject* b = IconButton(powers, names[i], icons[i], {float(i * 240 - 360), 30}, 128, p.ink,
                                   {255, 255, 255, 255});
        auto* bi = b->GetComponent<Image>();
        bi->shadow = true;
        bi->shadowOffset = {0, -4};
        bi->shadowSoftness = 14;
        GameObject* cap = Child(b, "Caption", {0, -100}, {220, 50});
        Label(cap, captions[i], 32, p.muted);
        if (i == 2) {
            GameObject* tag = Child(b, "PencilState", {46, 46}, {62, 36});
            auto* ti = AddImage(tag, p.muted);
            // Half the tag's height of 36, which rounds its ends fully. The switches, the dialog's
            // two wide buttons and the gallery's list items use the same rule.
            ti->SetCornerRadius(18);
            Label(Stretch(tag, "Label"), "OFF", 20, {255, 255, 255, 255}, true);
        }
        if (i == 3) {
            GameObject* badge = Child(b, "Badge", {46, 46}, {44, 44});
            auto* bd = AddImage(badge, p.accent);
            bd->sprite = "circle";
            bd->borderWidth = 3;
            bd->borderColor = {255, 255, 255, 255};
            Label(Stretch(badge, "Count"), "3", 24, {255, 255, 255, 255}, true);
        }
    }

    // Number keys with remaining counts.
    GameObject* keys = Child(canvas, "Keys", {0, -715}, {1040, 150});
    for (int k = 1; k <= 9; ++k) {
        // Key 5 sits in the middle, and keys 1 and 9 at -456 and 456. With a step of 114 and a
        // width of 104 the gap is 10, and the row spans 912 + 104 = 1016 of the 1040 available.
        GameObject* key = Child(keys, "Key_" + std::to_string(k), {float((k - 5) * 114), 0}, {104, 140});
        auto* ki = AddImage(key, {255, 255, 255, 255});
        ki->SetCornerRadius(22);
        ki->shadow = true;
        ki->shadowOffset = {0, -3};
        ki->shadowSoftness = 10;
        key->AddComponent<Button>();
        GameObject* digit = Child(key, "Digit", {0, 12}, {100, 90});
        Label(digit, std::to_string(k), 64, p.accent);
        GameObject* count = Child(key, "Count", {0, -46}, {100, 36});
        // Filler that gives varied counts from 6 to 9 (key 3 shows 6, key 4 shows 9); it is not
        // counted from the puzzle.
        Label(count, std::to_string(9 - k % 4), 26, p.muted);
    }

    // Banner strip.
    GameObject* banner = canvas->CreateChild("Banner");
    // Mirrors the top bar: anchored to the full bottom edge with the pivot at the bottom, so the
    // strip grows 120 upwards.
    banner->rect().anchorMin = {0, 0};
    banner->rect().anchorMax = {1, 0};
    banner->rect().pivot = {0.5f, 0};
    banner->rect().sizeDelta = {0, 120};
    AddImage(banner, {233, 236, 239, 255});
    Label(Stretch(banner, "Label"), "Test ad banner", 30, p.muted);

    if (dialog) {
        // Created after all the other children of the canvas, so the dialog is the last sibling.
        // The backdrop and the panel share this one root, whose CanvasGroup covers them both.
        GameObject* win = Stretch(canvas, "PauseDialog");
        win->AddComponent<CanvasGroup>();
        GameObject* dim = Stretch(win, "BlackBg");
        AddImage(dim, {16, 20, 28, 120});
        GameObject* panel = Child(win, "MainContent", {0, 20}, {860, 1000});
        auto* pi = AddImage(panel);
        pi->SetCornerRadius(44);
        pi->shadow = true;
        pi->shadowOffset = {0, -14};
        pi->shadowSoftness = 48;
        pi->shadowColor = {0, 0, 0, 70};
        Label(Child(panel, "Title", {0, 400}, {700, 90}), "Paused", 60, p.ink, true);
        Label(Child(panel, "Time", {0, 315}, {700, 60}), "Time 00:04:27", 36, p.muted);
        IconButton(panel, "BtnCloseClick", "close", {365, 435}, 90, p.muted, {0, 0, 0, 0});
        // Switch rows.
        const char* rows[3] = {"Sound", "Music", "Vibration"};
        const char* rowIcons[3] = {"sound", "music", "vibrate"};
        for (int i = 0; i < 3; ++i) {
            // Rows are centred at 180, 60 and -60; at a height of 100 each, that leaves 20 between
            // them.
            float y = 180 - float(i) * 120;
            GameObject* row = Child(panel, std::string("Btn_") + rows[i], {0, y}, {700, 100});
            GameObject* ic = Child(row, "Icon", {-310, 0}, {60, 60});
            AddImage(ic, p.ink)->sprite = rowIcons[i];
            auto* lab = Label(Child(row, "Label", {-60, 0}, {400, 80}), rows[i], 40, p.ink);
            lab->alignment = TextAnchor::MiddleLeft;
            GameObject* sw = Child(row, "Switch", {280, 0}, {130, 72});
            // Row 2 shows the off state. The track colour, the toggle's value and the knob's side
            // are set separately from the same test on i and have to agree.
            auto* si = AddImage(sw, i == 2 ? Color{206, 212, 218, 255} : p.accent);
            si->SetCornerRadius(36);
            sw->AddComponent<Toggle>()->SetIsOnWithoutNotify(i != 2);
            // The knob of 60 in a track of 130 by 72 could move 35 to either side; 29 leaves a
            // margin of 6, the same as above and below it.
            GameObject* knob = Child(sw, "On", {i == 2 ? -29.f : 29.f, 0}, {60, 60});
            auto* k = AddImage(knob);
            k->sprite = "circle";
            k->shadow = true;
            k->shadowOffset = {0, -2};
            k->shadowSoftness = 6;
            k->raycastTarget = false;
        }
        GameObject* resume = Child(panel, "BtnResumeClick", {0, -200}, {640, 130});
        auto* ri = AddImage(resume, p.accent);
        ri->SetCornerRadius(65);
        resume->AddComponent<Button>();
        GameObject* resumeLabel = Stretch(resume, "Label");
        // On a stretched rect a negative sizeDelta is an inset: the label gets 640 - 80 = 560 by
        // 130 - 20 = 110, which is 40 free at each end and 10 above and below.
        resumeLabel->rect().sizeDelta = {-80, -20};
        Label(resumeLabel, "Continue", 46, {255, 255, 255, 255}, true);
        GameObject* home = Child(panel, "BtnHomeClick", {0, -360}, {640, 120});
        auto* hi = AddImage(home, {255, 255, 255, 255});
        hi->SetCornerRadius(60);
        hi->borderWidth = 3;
        hi->borderColor = p.accent;
        home->AddComponent<Button>();
        GameObject* homeLabel = Stretch(home, "Label");
        homeLabel->rect().sizeDelta = {-80, -20};
        Label(homeLabel, "Back to the main menu, with a label far too long for its button", 42, p.accent);
    }
    return canvas;
}

// Icons in a grid, labels in several scripts, turned shapes and a clipped scroll view.
inline GameObject* BuildGallery(Engine& e) {
    Palette p;
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    AddImage(Stretch(canvas, "Background"), p.background);
    GameObject* icons = Child(canvas, "Icons", {0, 600}, {1000, 620});
    auto* ig = icons->AddComponent<GridLayoutGroup>();
    // Eight columns of 120 with gaps of 5 take 995 of the 1000 width, and the height of 620 fits
    // exactly five rows, so there is room for 40 icons.
    ig->cellSize = {120, 120};
    ig->spacing = {5, 5};
    ig->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    ig->constraintCount = 8;
    // The name of an icon serves both as object name and as sprite, so an icon added to AllIcons
    // appears here without further changes.
    for (auto icon : AllIcons()) {
        GameObject* cell = icons->CreateChild(std::string(IconName(icon)));
        auto* bg = AddImage(cell);
        bg->SetCornerRadius(24);
        GameObject* i = Child(cell, "Icon", {0, 0}, {72, 72});
        AddImage(i, p.ink)->sprite = std::string(IconName(icon));
    }
    const char* names[][2] = {{"English", "en"},       {"日本語", "ja"},    {"繁體中文", "zh-Hant"},
                              {"简体中文", "zh-Hans"}, {"한국어", "ko"},    {"Ελληνικά", "el"},
                              {"Русский", "ru"},       {"Tiếng Việt", "vi"}};
    GameObject* view = Child(canvas, "ScrollContentView", {-250, -250}, {480, 560});
    auto* vi = AddImage(view);
    vi->SetCornerRadius(28);
    vi->shadow = true;
    auto* sr = view->AddComponent<ScrollRect>();
    GameObject* content = view->CreateChild("ToggleParent");
    // The content is pinned to the top edge of the view and as wide as it. Its height starts at 0
    // and is left to fitHeightToContent, growing downwards from the pivot.
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {0, 0};
    auto* cg = content->AddComponent<GridLayoutGroup>();
    // An item of 440 plus 20 of padding at each side fills the view's 480. Eight items give 8 * 90
    // + 7 * 10 + 40 = 830, more than the view's 560, so there is something to scroll and clip.
    cg->cellSize = {440, 90};
    cg->spacing = {0, 10};
    cg->padding = {20, 20, 20, 20};
    cg->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cg->constraintCount = 1;
    cg->fitHeightToContent = true;
    sr->SetContent(content);
    for (auto& n : names) {
        GameObject* item = content->CreateChild(n[0]);
        auto* ii = AddImage(item, p.accentSoft);
        ii->SetCornerRadius(45);
        item->AddComponent<Button>();
        auto* t = Label(Stretch(item, "Label"), n[0], 40, p.ink);
        // Japanese and both forms of Chinese share many code points whose glyphs differ by region,
        // so the text alone cannot tell which shapes are wanted.
        t->fontLanguage = n[1];
    }
    // The first item lies 20 to 110 below the content's top, so moving the content up by 60 puts
    // the item's upper 40 outside the view.
    content->rect().anchoredPosition = {0, 60}; // scrolled a little: the first item is clipped
    GameObject* turned = Child(canvas, "Turned", {250, -150}, {260, 160});
    auto* ti = AddImage(turned, p.accent);
    // Gives the four corners separate radii, two rounded and two square, where SetCornerRadius
    // takes a single value.
    ti->cornerRadius = {40, 0, 40, 0};
    ti->borderWidth = 6;
    ti->borderColor = p.line;
    ti->shadow = true;
    turned->rect().localRotation = 20;
    Label(Stretch(turned, "Label"), "Turned", 40, {255, 255, 255, 255}, true);
    GameObject* spinner = Child(canvas, "Spinner", {250, -450}, {140, 140});
    AddImage(spinner, p.accent)->sprite = "restart";
    spinner->rect().localRotation = -36;
    GameObject* line = Child(canvas, "Wrapped", {0, -750}, {900, 200});
    auto* wt = Label(
        line, "Ein Satz auf Deutsch mit Silbentrennungsproblemen und Donaudampfschifffahrtsgesellschaft", 56,
        p.ink);
    // The last word alone has 34 letters and no space to break at; 20 is the lower bound for a
    // size that starts at 56.
    wt->minFontSize = 20;
    return canvas;
}

} // namespace uitest
