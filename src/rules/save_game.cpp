#include "rules/save_game.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A saved game that is not in the format: the message says where and why, in one line.
struct FormatError {
    std::string why;
};

std::string Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "the number " + v.dump();
    default:
        return "a value";
    }
}

[[noreturn]] void Wrong(const std::string& name, const char* want, const json& v) {
    throw FormatError{name + " must be " + want + ", not " + Describe(v)};
}

// The member `name` of `obj`, when present, into `out`; absent members keep their default.
void Read(const json& obj, const char* name, int& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    const json& v = *it;
    if (v.is_number_float()) throw FormatError{std::string(name) + " is not an integer: " + v.dump()};
    if (!v.is_number_integer()) Wrong(name, "an integer", v);
    constexpr auto kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::uint64_t(kMax)
                               : v.get<std::int64_t>() < kMin || v.get<std::int64_t>() > kMax)
        throw FormatError{std::string(name) + " is out of range: " + v.dump()};
    out = int(v.get<std::int64_t>());
}

void Read(const json& obj, const char* name, bool& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (!it->is_boolean()) Wrong(name, "true or false", *it);
    out = it->get<bool>();
}

void Read(const json& obj, const char* name, std::string& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (!it->is_string()) Wrong(name, "a string", *it);
    out = it->get<std::string>();
}

// The array member `name` as records of T, each read by its from_json; errors name the element.
template <class T>
void ReadList(const json& obj, const char* name, std::size_t most, const char* what, std::vector<T>& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (!it->is_array()) Wrong(name, "an array", *it);
    if (it->size() > most)
        throw FormatError{std::string(name) + " holds more than " + std::to_string(most) + " " + what};
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        const json& element = (*it)[i];
        if (!element.is_object()) throw FormatError{where + " is not an object"};
        try {
            out.push_back(element.get<T>());
        } catch (const FormatError& e) {
            throw FormatError{where + "." + e.why};
        }
    }
}

// The deepest nesting of arrays and objects in text, counted up to one past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (ch == '}' || ch == ']') {
            --depth;
        }
    }
    return deepest;
}

// The digits of a pencil list "1,4,7" as bits 1..9, or -1 when it is not such a list (any
// order and repeats are accepted; empty is no mark).
int PencilBits(const std::string& s) {
    if (s.empty()) return 0;
    int bits = 0;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        if (s[i] < '1' || s[i] > '9') return -1;
        if (i + 1 < s.size() && s[i + 1] != ',') return -1;
        if (i + 1 == s.size() - 1) return -1; // a trailing comma
        bits |= 1 << (s[i] - '0');
    }
    return bits;
}

std::string PencilText(int bits) {
    std::string s;
    for (int d = 1; d <= 9; ++d)
        if (bits & (1 << d)) {
            if (!s.empty()) s += ',';
            s += char('0' + d);
        }
    return s;
}

std::string Cell(std::size_t i) {
    return "cellDataList[" + std::to_string(i) + "]";
}
std::string Undo(std::size_t i) {
    return "undoDataList[" + std::to_string(i) + "]";
}
std::string Num(int v) {
    return std::to_string(v);
}

} // namespace

// The records' readers, found by the JSON library next to the records (global namespace). Members
// by name, defaults for missing members, unknown members and "selectedCell" ignored whatever
// they hold; a member of the wrong type throws FormatError.
static void from_json(const json& j, CellData& c) {
    Read(j, "rowId", c.rowId);
    Read(j, "colId", c.colId);
    Read(j, "boxId", c.boxId);
    Read(j, "originalValue", c.originalValue);
    Read(j, "displayValue", c.displayValue);
    Read(j, "value", c.value);
    Read(j, "isPencilOn", c.isPencilOn);
    Read(j, "isWrongValue", c.isWrongValue);
    Read(j, "pencilNumbers", c.pencilNumbers);
}

static void from_json(const json& j, UndoData& u) {
    Read(j, "pencilPower", u.pencilPower);
    Read(j, "erasePower", u.erasePower);
    Read(j, "wrongNumber", u.wrongNumber);
    Read(j, "keyValue", u.keyValue);
    Read(j, "previousValue", u.previousValue);
    Read(j, "rowId", u.rowId);
    Read(j, "colId", u.colId);
}

static void from_json(const json& j, SaveGameData& d) {
    Read(j, "mistakeCount", d.mistakeCount);
    ReadList(j, "cellDataList", 81, "cells", d.cellDataList);
    ReadList(j, "undoDataList", kMaxUndoRecords, "records", d.undoDataList);
}

// The writers, in the records' field order: the file's member order. Members are added to a
// reserved object one by one (an initializer list would copy every value once more).
template <class... Members> static ordered_json Object(Members&&... members) {
    ordered_json j(ordered_json::value_t::object);
    auto& object = j.get_ref<ordered_json::object_t&>();
    object.reserve(sizeof...(Members));
    (object.emplace_back(std::forward<Members>(members)), ...);
    return j;
}
using Member = std::pair<const std::string, ordered_json>;

static void to_json(ordered_json& j, const CellData& c) {
    j = Object(Member{"rowId", c.rowId}, Member{"colId", c.colId}, Member{"boxId", c.boxId},
               Member{"originalValue", c.originalValue}, Member{"displayValue", c.displayValue},
               Member{"value", c.value}, Member{"isPencilOn", c.isPencilOn},
               Member{"isWrongValue", c.isWrongValue}, Member{"pencilNumbers", c.pencilNumbers});
}

static void to_json(ordered_json& j, const UndoData& u) {
    // The cell link does not outlive the run that made it: written as a null object reference,
    // ignored by every reader.
    j = Object(Member{"pencilPower", u.pencilPower}, Member{"erasePower", u.erasePower},
               Member{"wrongNumber", u.wrongNumber}, Member{"keyValue", u.keyValue},
               Member{"previousValue", u.previousValue}, Member{"rowId", u.rowId}, Member{"colId", u.colId},
               Member{"selectedCell", Object(Member{"instanceID", 0})});
}

// ---- the format -------------------------------------------------------------------------------

std::string SerializeSaveGame(const SaveGameData& data) {
    const ordered_json j{{"mistakeCount", data.mistakeCount},
                         {"cellDataList", data.cellDataList},
                         {"undoDataList", data.undoDataList}};
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The checks of the whole staging record. Each says why it exists:
//   [format]     the file format itself demands it (81 cells; member types, checked while reading);
//   [crash]      without it a later step indexes out of bounds, overflows or dereferences nothing;
//   [corruption] without it the board is built, but wrong or unwinnable.
std::string ValidateSaveGame(const SaveGameData& data) {
    // [crash] The mistake counter adds 1 to the count: a count near the int limit overflows.
    // [corruption] A negative count would take more mistakes than the limit to end the game.
    if (data.mistakeCount < 0 || data.mistakeCount > kMaxMistakeCount)
        return "mistakeCount " + Num(data.mistakeCount) + " is outside 0.." + Num(kMaxMistakeCount);
    // [format] A complete game has 81 cells. [crash] Fewer leave cell views without a record.
    if (data.cellDataList.size() != 81)
        return "cellDataList holds " + std::to_string(data.cellDataList.size()) + " cells, not 81";
    // [crash] Bounded memory and time for undo (a real game stays far below this).
    if (data.undoDataList.size() > kMaxUndoRecords)
        return "undoDataList holds more than " + std::to_string(kMaxUndoRecords) + " records";

    int solution[9][9] = {};
    bool seen[9][9] = {};
    bool given[9][9] = {};
    bool solved = true;
    for (std::size_t i = 0; i < data.cellDataList.size(); ++i) {
        const CellData& c = data.cellDataList[i];
        // [crash] Row and column index the 9 x 9 grids.
        if (c.rowId < 0 || c.rowId > 8 || c.colId < 0 || c.colId > 8)
            return Cell(i) + " is at row " + Num(c.rowId) + ", column " + Num(c.colId) +
                   ", outside the board";
        // [corruption] The box drives the selection path and the box checks.
        const int box = 3 * (c.rowId / 3) + c.colId / 3 + 1;
        if (c.boxId != box)
            return Cell(i) + " has boxId " + Num(c.boxId) + ", but row " + Num(c.rowId) + ", column " +
                   Num(c.colId) + " is in box " + Num(box);
        // [corruption] A second record for a cell leaves another cell without one.
        if (seen[c.rowId][c.colId])
            return Cell(i) + " is a second record for row " + Num(c.rowId) + ", column " + Num(c.colId);
        seen[c.rowId][c.colId] = true;
        // [crash] Digits index the per-digit counters, the keys and the pencil marks.
        if (c.originalValue < 1 || c.originalValue > 9)
            return Cell(i) + ".originalValue " + Num(c.originalValue) + " is not a digit 1..9";
        if (c.value < 0 || c.value > 9) return Cell(i) + ".value " + Num(c.value) + " is not 0..9";
        if (c.displayValue < 0 || c.displayValue > 9)
            return Cell(i) + ".displayValue " + Num(c.displayValue) + " is not 0..9";
        // [corruption] A given digit is locked: one that differs from the solution (or a value that
        // differs from its given digit, or a given marked wrong, which would unlock it) makes the
        // board unwinnable.
        if (c.displayValue != 0 && c.displayValue != c.originalValue)
            return Cell(i) + " has the given digit " + Num(c.displayValue) + " but the solution digit " +
                   Num(c.originalValue);
        if (c.displayValue != 0 && c.value != c.displayValue)
            return Cell(i) + " has the given digit " + Num(c.displayValue) + " but shows " + Num(c.value);
        if (c.displayValue != 0 && c.isWrongValue) return Cell(i) + " is a given digit marked wrong";
        // [crash] The board switches on "Pencil/<d>" for each listed digit.
        if (PencilBits(c.pencilNumbers) < 0)
            return Cell(i) + ".pencilNumbers \"" + c.pencilNumbers.substr(0, 32) +
                   "\" is not a list of digits 1..9";
        solution[c.rowId][c.colId] = c.originalValue;
        given[c.rowId][c.colId] = c.displayValue != 0;
        solved = solved && c.value == c.originalValue;
    }
    // [corruption] The solution must be a valid complete sudoku, or the game can never be won.
    for (int k = 0; k < 9; ++k) {
        int rowBits = 0, colBits = 0, boxBits = 0;
        for (int j = 0; j < 9; ++j) {
            rowBits |= 1 << solution[k][j];
            colBits |= 1 << solution[j][k];
            boxBits |= 1 << solution[3 * (k / 3) + j / 3][3 * (k % 3) + j % 3];
        }
        constexpr int kAll = 0x3fe;
        if (rowBits != kAll) return "the solution repeats a digit in row " + Num(k);
        if (colBits != kAll) return "the solution repeats a digit in column " + Num(k);
        if (boxBits != kAll) return "the solution repeats a digit in box " + Num(k + 1);
    }
    // [corruption] A won game is never saved; a solved board would offer no move and never end.
    if (solved) return "the board is already solved";
    for (std::size_t i = 0; i < data.undoDataList.size(); ++i) {
        const UndoData& u = data.undoDataList[i];
        // [crash] Undo looks the cell up by row and column and restores digits and marks.
        if (u.rowId < 0 || u.rowId > 8 || u.colId < 0 || u.colId > 8)
            return Undo(i) + " is at row " + Num(u.rowId) + ", column " + Num(u.colId) +
                   ", outside the board";
        if (u.keyValue < 0 || u.keyValue > 9)
            return Undo(i) + ".keyValue " + Num(u.keyValue) + " is not 0..9";
        if (u.previousValue < 0 || u.previousValue > 9)
            return Undo(i) + ".previousValue " + Num(u.previousValue) + " is not 0..9";
        // [corruption] The game never records a move on a given digit: undoing one would empty the
        // given, and the board could no longer be saved.
        if (given[u.rowId][u.colId])
            return Undo(i) + " is at row " + Num(u.rowId) + ", column " + Num(u.colId) + ", a given digit";
    }
    return {};
}

// The checks made while reading, before ValidateSaveGame sees the staging record:
//   [crash]  a size limit and a nesting limit, both checked before the text is parsed (bounded
//            time, memory and stack whatever the file holds); at most 81 cells and
//            kMaxUndoRecords undo records;
//   [format] JSON text with an object at the top; each known member of the type the format gives
//            it (an integer within 32 bits, true or false, a string, an array of objects).
SaveGameParseResult ParseSaveGame(std::string_view text) {
    SaveGameParseResult result;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return std::move(result);
    };
    if (text.size() > kMaxSaveGameBytes)
        return fail("the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                    std::to_string(kMaxSaveGameBytes));
    // A UTF-8 byte order mark, as some editors write, is not part of the text.
    std::string_view body = text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    const auto first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return fail("not JSON: the file is empty");
    if (body[first] != '{') {
        // Any other JSON value at the top is a file of some other kind.
        if (std::string_view("[\"-0123456789tfn").find(body[first]) != std::string_view::npos)
            return fail("the file is not a JSON object");
        return fail("not JSON: it does not start with a value");
    }
    if (NestingDepth(text, kMaxSaveGameDepth) > kMaxSaveGameDepth)
        return fail("JSON nested deeper than " + std::to_string(kMaxSaveGameDepth) + " levels");
    SaveGameData staged;
    try {
        // Strict: no comments, nothing but white space after the object.
        const json j = json::parse(text.begin(), text.end(), nullptr, true, false);
        staged = j.get<SaveGameData>();
    } catch (const FormatError& e) {
        return fail(e.why);
    } catch (const json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." -> the message.
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        return fail("not JSON: " + what);
    } catch (const std::exception& e) {
        return fail(std::string("not readable: ") + e.what()); // out of memory, for one
    }
    if (std::string why = ValidateSaveGame(staged); !why.empty()) return fail(std::move(why));
    // Pencil lists are kept in the game's own form: ascending, each digit once.
    for (CellData& c : staged.cellDataList)
        c.pencilNumbers = PencilText(PencilBits(c.pencilNumbers));
    result.data = std::move(staged);
    return result;
}
