#include "game/save_game_io.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"

namespace {

// ---- writing ----------------------------------------------------------------------------------

void AppendInt(std::string& out, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendBool(std::string& out, bool b) {
    out += b ? "true" : "false";
}

// A JSON string. The game's own pencil lists are digits and commas and go straight out; anything
// else is escaped by the JSON library (invalid UTF-8 becomes U+FFFD rather than an exception).
void AppendString(std::string& out, const std::string& s) {
    bool plain = true;
    for (unsigned char ch : s)
        if (ch < 0x20 || ch >= 0x7f || ch == '"' || ch == '\\') {
            plain = false;
            break;
        }
    if (plain) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- reading ----------------------------------------------------------------------------------

// Where a member's value goes, by the member's name (matched exactly, case-sensitively).
enum class Member {
    None,    // no member pending (an array element, or between members)
    Unknown, // a member this format does not know: ignored, whatever it holds
    // SaveGameData
    MistakeCount,
    CellDataList,
    UndoDataList,
    // CellData
    CellRowId,
    CellColId,
    BoxId,
    OriginalValue,
    DisplayValue,
    Value,
    IsPencilOn,
    IsWrongValue,
    PencilNumbers,
    // UndoData
    PencilPower,
    ErasePower,
    WrongNumber,
    KeyValue,
    PreviousValue,
    UndoRowId,
    UndoColId,
    SelectedCell, // the run-time cell link: ignored, whatever it holds
};

enum class Ctx { Root, Save, CellList, Cell, UndoList, Undo };

enum class Kind { Int, Bool, String, Array, Ignored };

Kind KindOf(Member m) {
    switch (m) {
    case Member::MistakeCount:
    case Member::CellRowId:
    case Member::CellColId:
    case Member::BoxId:
    case Member::OriginalValue:
    case Member::DisplayValue:
    case Member::Value:
    case Member::KeyValue:
    case Member::PreviousValue:
    case Member::UndoRowId:
    case Member::UndoColId:
        return Kind::Int;
    case Member::IsPencilOn:
    case Member::IsWrongValue:
    case Member::PencilPower:
    case Member::ErasePower:
    case Member::WrongNumber:
        return Kind::Bool;
    case Member::PencilNumbers:
        return Kind::String;
    case Member::CellDataList:
    case Member::UndoDataList:
        return Kind::Array;
    case Member::None:
    case Member::Unknown:
    case Member::SelectedCell:
        return Kind::Ignored;
    }
    return Kind::Ignored;
}

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Int:
        return "an integer";
    case Kind::Bool:
        return "true or false";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Ignored:
        return "anything";
    }
    return "?";
}

Member SaveMember(std::string_view k) {
    if (k == "mistakeCount") return Member::MistakeCount;
    if (k == "cellDataList") return Member::CellDataList;
    if (k == "undoDataList") return Member::UndoDataList;
    return Member::Unknown;
}

// By length first: most keys are then told apart by one comparison.
Member CellMember(std::string_view k) {
    switch (k.size()) {
    case 5:
        if (k == "rowId") return Member::CellRowId;
        if (k == "colId") return Member::CellColId;
        if (k == "boxId") return Member::BoxId;
        if (k == "value") return Member::Value;
        break;
    case 10:
        if (k == "isPencilOn") return Member::IsPencilOn;
        break;
    case 12:
        if (k == "displayValue") return Member::DisplayValue;
        if (k == "isWrongValue") return Member::IsWrongValue;
        break;
    case 13:
        if (k == "originalValue") return Member::OriginalValue;
        if (k == "pencilNumbers") return Member::PencilNumbers;
        break;
    default:
        break;
    }
    return Member::Unknown;
}

Member UndoMember(std::string_view k) {
    switch (k.size()) {
    case 5:
        if (k == "rowId") return Member::UndoRowId;
        if (k == "colId") return Member::UndoColId;
        break;
    case 8:
        if (k == "keyValue") return Member::KeyValue;
        break;
    case 10:
        if (k == "erasePower") return Member::ErasePower;
        break;
    case 11:
        if (k == "pencilPower") return Member::PencilPower;
        if (k == "wrongNumber") return Member::WrongNumber;
        break;
    case 12:
        if (k == "selectedCell") return Member::SelectedCell;
        break;
    case 13:
        if (k == "previousValue") return Member::PreviousValue;
        break;
    default:
        break;
    }
    return Member::Unknown;
}

// Builds the staging record straight from the parser's events (no JSON tree): members by name,
// defaults for missing members, unknown members skipped without being stored, so memory stays
// proportional to the records kept. The parser itself is iterative, so nesting costs no stack;
// the depth limit still rejects absurd nesting early. Returning false stops the parse at once.
class StagingReader {
  public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    SaveGameData data;
    std::string error;
    bool sawRoot = false;

    bool null() { return Scalar(nullptr, "null"); }
    bool boolean(bool b) { return Scalar(&b, b ? "true" : "false"); }
    bool number_integer(number_integer_t v) {
        return v < 0 ? Integer(true, static_cast<std::uint64_t>(-(v + 1)) + 1)
                     : Integer(false, static_cast<std::uint64_t>(v));
    }
    bool number_unsigned(number_unsigned_t v) { return Integer(false, static_cast<std::uint64_t>(v)); }
    bool number_float(number_float_t, const string_t& text) {
        if (skip_ > 0) return true;
        // Also what an integer too large for 64 bits becomes, and 1e999 (infinite).
        if (!ExpectHere(Kind::Int, [&] { return "the number " + Clip(text); })) return false;
        if (KindOf(member_) == Kind::Ignored) return member_ = Member::None, true;
        return Fail(Where() + " is not an integer: " + Clip(text));
    }
    bool string(string_t& s) {
        if (skip_ > 0) return true;
        if (!ExpectHere(Kind::String, [] { return std::string("a string"); })) return false;
        if (member_ == Member::PencilNumbers) data.cellDataList.back().pencilNumbers = std::move(s);
        member_ = Member::None;
        return true;
    }
    bool binary(binary_t&) { return Fail("binary value"); } // never produced by the JSON parser

    bool start_object(std::size_t) {
        if (!Enter()) return false;
        if (skip_ > 0) return ++skip_, true;
        switch (stack_.back()) {
        case Ctx::Root:
            sawRoot = true;
            stack_.push_back(Ctx::Save);
            return true;
        case Ctx::CellList:
            if (data.cellDataList.size() >= kCells) return Fail("cellDataList holds more than 81 cells");
            data.cellDataList.emplace_back();
            stack_.push_back(Ctx::Cell);
            return true;
        case Ctx::UndoList:
            if (data.undoDataList.size() >= kMaxUndoRecords)
                return Fail("undoDataList holds more than " + std::to_string(kMaxUndoRecords) + " records");
            data.undoDataList.emplace_back();
            stack_.push_back(Ctx::Undo);
            return true;
        default:
            if (KindOf(member_) == Kind::Ignored) return StartSkip();
            return Fail(Where() + " must be " + KindName(KindOf(member_)) + ", not an object");
        }
    }
    bool end_object() { return Leave(); }

    bool start_array(std::size_t) {
        if (!Enter()) return false;
        if (skip_ > 0) return ++skip_, true;
        switch (stack_.back()) {
        case Ctx::Root:
            return Fail("the file is not a JSON object");
        case Ctx::CellList:
            return Fail("cellDataList[" + std::to_string(data.cellDataList.size()) + "] is not an object");
        case Ctx::UndoList:
            return Fail("undoDataList[" + std::to_string(data.undoDataList.size()) + "] is not an object");
        default:
            break;
        }
        if (member_ == Member::CellDataList) {
            data.cellDataList.clear(); // of repeated members the last counts
            member_ = Member::None;
            stack_.push_back(Ctx::CellList);
            return true;
        }
        if (member_ == Member::UndoDataList) {
            data.undoDataList.clear();
            member_ = Member::None;
            stack_.push_back(Ctx::UndoList);
            return true;
        }
        if (KindOf(member_) == Kind::Ignored) return StartSkip();
        return Fail(Where() + " must be " + KindName(KindOf(member_)) + ", not an array");
    }
    bool end_array() { return Leave(); }

    bool key(string_t& k) {
        if (skip_ > 0) return true;
        switch (stack_.back()) {
        case Ctx::Save:
            member_ = SaveMember(k);
            break;
        case Ctx::Cell:
            member_ = CellMember(k);
            break;
        case Ctx::Undo:
            member_ = UndoMember(k);
            break;
        default:
            member_ = Member::Unknown;
            break; // cannot happen: keys come inside objects
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        if (error.empty()) {
            std::string what = ex.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." -> the message.
            if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
            error = "not JSON: " + what;
        }
        return false;
    }

  private:
    static constexpr std::size_t kCells = 81;

    static std::string Clip(const std::string& s) { return s.size() <= 24 ? s : s.substr(0, 24) + "..."; }

    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool Enter() {
        if (++depth_ > kMaxSaveGameDepth)
            return Fail("JSON nested deeper than " + std::to_string(kMaxSaveGameDepth) + " levels");
        return true;
    }
    bool Leave() {
        --depth_;
        if (skip_ > 0) return --skip_, true;
        stack_.pop_back();
        member_ = Member::None;
        return true;
    }
    bool StartSkip() {
        skip_ = 1;
        member_ = Member::None;
        return true;
    }

    // The path of the value being read, for messages: "cellDataList[3].boxId".
    std::string Where() const {
        std::string w;
        switch (stack_.back()) {
        case Ctx::Cell:
            w = "cellDataList[" + std::to_string(data.cellDataList.size() - 1) + "].";
            break;
        case Ctx::Undo:
            w = "undoDataList[" + std::to_string(data.undoDataList.size() - 1) + "].";
            break;
        default:
            break;
        }
        return w + MemberName(member_);
    }
    static std::string MemberName(Member m) {
        switch (m) {
        case Member::MistakeCount:
            return "mistakeCount";
        case Member::CellDataList:
            return "cellDataList";
        case Member::UndoDataList:
            return "undoDataList";
        case Member::CellRowId:
        case Member::UndoRowId:
            return "rowId";
        case Member::CellColId:
        case Member::UndoColId:
            return "colId";
        case Member::BoxId:
            return "boxId";
        case Member::OriginalValue:
            return "originalValue";
        case Member::DisplayValue:
            return "displayValue";
        case Member::Value:
            return "value";
        case Member::IsPencilOn:
            return "isPencilOn";
        case Member::IsWrongValue:
            return "isWrongValue";
        case Member::PencilNumbers:
            return "pencilNumbers";
        case Member::PencilPower:
            return "pencilPower";
        case Member::ErasePower:
            return "erasePower";
        case Member::WrongNumber:
            return "wrongNumber";
        case Member::KeyValue:
            return "keyValue";
        case Member::PreviousValue:
            return "previousValue";
        case Member::SelectedCell:
            return "selectedCell";
        case Member::None:
        case Member::Unknown:
            return "value";
        }
        return "value";
    }

    // A scalar is arriving where `what` was found: true when it is to be stored (the pending
    // member wants `want`), or when it is to be ignored (skip_ or an unknown member: then
    // member_ is cleared and the caller must not store). Fails on a misplaced or mistyped value.
    // `what` describes the value for a message; it is only called when there is one to write.
    template <class What> bool ExpectHere(Kind want, What&& what) {
        switch (stack_.back()) {
        case Ctx::Root:
            return Fail("the file is not a JSON object");
        case Ctx::CellList:
            return Fail("cellDataList[" + std::to_string(data.cellDataList.size()) + "] is not an object");
        case Ctx::UndoList:
            return Fail("undoDataList[" + std::to_string(data.undoDataList.size()) + "] is not an object");
        default:
            break;
        }
        Kind k = KindOf(member_);
        if (k == Kind::Ignored || k == want) return true;
        return Fail(Where() + " must be " + KindName(k) + ", not " + what());
    }

    bool Scalar(const bool* b, const char* what) {
        if (skip_ > 0) return true;
        if (!ExpectHere(b ? Kind::Bool : Kind::Ignored, [what] { return std::string(what); })) return false;
        if (b) {
            switch (member_) {
            case Member::IsPencilOn:
                data.cellDataList.back().isPencilOn = *b;
                break;
            case Member::IsWrongValue:
                data.cellDataList.back().isWrongValue = *b;
                break;
            case Member::PencilPower:
                data.undoDataList.back().pencilPower = *b;
                break;
            case Member::ErasePower:
                data.undoDataList.back().erasePower = *b;
                break;
            case Member::WrongNumber:
                data.undoDataList.back().wrongNumber = *b;
                break;
            default:
                break;
            }
        } else if (KindOf(member_) != Kind::Ignored) {
            return Fail(Where() + " must be " + KindName(KindOf(member_)) + ", not null");
        }
        member_ = Member::None;
        return true;
    }

    // An integer of magnitude `magnitude`, negative or not.
    bool Integer(bool negative, std::uint64_t magnitude) {
        if (skip_ > 0) return true;
        auto text = [&] { return (negative ? "-" : "") + std::to_string(magnitude); };
        if (!ExpectHere(Kind::Int, [&] { return "the number " + text(); })) return false;
        if (KindOf(member_) == Kind::Ignored) return member_ = Member::None, true;
        constexpr std::uint64_t kMaxPositive = std::uint64_t(std::numeric_limits<int>::max());
        if (magnitude > kMaxPositive + (negative ? 1 : 0))
            return Fail(Where() + " is out of range: " + text());
        const int v = negative ? int(-std::int64_t(magnitude)) : int(magnitude);
        switch (member_) {
        case Member::MistakeCount:
            data.mistakeCount = v;
            break;
        case Member::CellRowId:
            data.cellDataList.back().rowId = v;
            break;
        case Member::CellColId:
            data.cellDataList.back().colId = v;
            break;
        case Member::BoxId:
            data.cellDataList.back().boxId = v;
            break;
        case Member::OriginalValue:
            data.cellDataList.back().originalValue = v;
            break;
        case Member::DisplayValue:
            data.cellDataList.back().displayValue = v;
            break;
        case Member::Value:
            data.cellDataList.back().value = v;
            break;
        case Member::KeyValue:
            data.undoDataList.back().keyValue = v;
            break;
        case Member::PreviousValue:
            data.undoDataList.back().previousValue = v;
            break;
        case Member::UndoRowId:
            data.undoDataList.back().rowId = v;
            break;
        case Member::UndoColId:
            data.undoDataList.back().colId = v;
            break;
        default:
            break;
        }
        member_ = Member::None;
        return true;
    }

    std::vector<Ctx> stack_{Ctx::Root};
    Member member_ = Member::None;
    int depth_ = 0;
    int skip_ = 0; // > 0: inside an ignored object or array, at that nesting
};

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

// ---- the format -------------------------------------------------------------------------------

std::string SerializeSaveGame(const SaveGameData& data) {
    std::string out;
    out.reserve(64 + data.cellDataList.size() * 150 + data.undoDataList.size() * 150);
    out += "{\"mistakeCount\":";
    AppendInt(out, data.mistakeCount);
    out += ",\"cellDataList\":[";
    bool first = true;
    for (const CellData& c : data.cellDataList) {
        if (!first) out += ',';
        first = false;
        out += "{\"rowId\":";
        AppendInt(out, c.rowId);
        out += ",\"colId\":";
        AppendInt(out, c.colId);
        out += ",\"boxId\":";
        AppendInt(out, c.boxId);
        out += ",\"originalValue\":";
        AppendInt(out, c.originalValue);
        out += ",\"displayValue\":";
        AppendInt(out, c.displayValue);
        out += ",\"value\":";
        AppendInt(out, c.value);
        out += ",\"isPencilOn\":";
        AppendBool(out, c.isPencilOn);
        out += ",\"isWrongValue\":";
        AppendBool(out, c.isWrongValue);
        out += ",\"pencilNumbers\":";
        AppendString(out, c.pencilNumbers);
        out += '}';
    }
    out += "],\"undoDataList\":[";
    first = true;
    for (const UndoData& u : data.undoDataList) {
        if (!first) out += ',';
        first = false;
        out += "{\"pencilPower\":";
        AppendBool(out, u.pencilPower);
        out += ",\"erasePower\":";
        AppendBool(out, u.erasePower);
        out += ",\"wrongNumber\":";
        AppendBool(out, u.wrongNumber);
        out += ",\"keyValue\":";
        AppendInt(out, u.keyValue);
        out += ",\"previousValue\":";
        AppendInt(out, u.previousValue);
        out += ",\"rowId\":";
        AppendInt(out, u.rowId);
        out += ",\"colId\":";
        AppendInt(out, u.colId);
        // The cell link does not outlive the run that made it: written as a null object reference,
        // ignored by every reader.
        out += ",\"selectedCell\":{\"instanceID\":0}}";
    }
    out += "]}";
    return out;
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
    }
    return {};
}

// The checks made while reading, before ValidateSaveGame sees the staging record:
//   [crash]  a size limit and a nesting limit (bounded time, memory and stack whatever the file
//            holds), at most 81 cells and kMaxUndoRecords undo records kept in memory;
//   [format] JSON text with an object at the top; each known member of the type the format gives
//            it (an integer within 32 bits, true or false, a string, an array of objects).
//            Unknown members and "selectedCell" are skipped whatever they hold.
SaveGameParseResult ParseSaveGame(std::string_view text) {
    SaveGameParseResult result;
    // [crash] Bounded memory and time: a file above the limit is not parsed at all.
    if (text.size() > kMaxSaveGameBytes) {
        result.error = "the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                       std::to_string(kMaxSaveGameBytes);
        return result;
    }
    StagingReader reader;
    bool ok = false;
    try {
        // Strict: nothing but white space may follow the object. The parser never throws with a SAX
        // reader that answers parse_error; the catch is a last line against running out of memory.
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &reader,
                                       nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        ok = false;
        if (reader.error.empty()) reader.error = std::string("not readable: ") + e.what();
    }
    if (!ok) {
        result.error = reader.error.empty() ? "not JSON" : reader.error;
        return result;
    }
    if (!reader.sawRoot) {
        result.error = "the file is not a JSON object";
        return result;
    }
    if (std::string why = ValidateSaveGame(reader.data); !why.empty()) {
        result.error = std::move(why);
        return result;
    }
    // Pencil lists are kept in the game's own form: ascending, each digit once.
    for (CellData& c : reader.data.cellDataList)
        c.pencilNumbers = PencilText(PencilBits(c.pencilNumbers));
    result.data = std::move(reader.data);
    return result;
}

// ---- the files --------------------------------------------------------------------------------

namespace SaveGameFile {

bool Save(engine::DataFolder& folder, std::string_view name, const SaveGameData& data) {
    // Never replace a saved game with one that would not read back: the file on disk stays the
    // last good one (a save made before the board exists, for example, leaves it alone).
    if (std::string why = ValidateSaveGame(data); !why.empty()) {
        engine::LogWarning("saved game " + std::string(name) +
                           " not written: it would not read back as a game (" + why +
                           "); the file keeps its previous content");
        return false;
    }
    const std::string bytes = SerializeSaveGame(data);
    if (bytes.size() > kMaxSaveGameBytes) {
        engine::LogWarning("saved game " + std::string(name) +
                           " not written: " + std::to_string(bytes.size()) + " bytes is above the limit of " +
                           std::to_string(kMaxSaveGameBytes));
        return false;
    }
    std::string error;
    if (!folder.WriteAtomic(name, bytes, &error)) {
        engine::LogWarning("saved game " + std::string(name) + " not written: " + error);
        return false;
    }
    return true;
}

std::optional<SaveGameData> Load(engine::DataFolder& folder, std::string_view name, std::string* error) {
    if (error) error->clear();
    std::string why;
    std::optional<std::string> text = folder.Read(name, kMaxSaveGameBytes, &why);
    if (text) {
        SaveGameParseResult parsed = ParseSaveGame(*text);
        if (parsed.data) return std::move(parsed.data);
        why = std::move(parsed.error);
    } else if (why.empty()) {
        return std::nullopt; // no such file: the normal case of a first game
    }
    if (error) *error = why;
    // Keep the bad file under another name, so that the next save does not overwrite it and it
    // can be looked at later. One log line per file: once moved aside, it is not met again.
    std::string moveError;
    std::optional<std::string> aside = folder.MoveAside(name, &moveError);
    if (aside) {
        engine::LogWarning("saved game " + std::string(name) + " is unreadable (" + why + "); kept as " +
                           *aside + "; a new game starts");
    } else {
        // It stays where it is: the next Continue meets it again and says so again.
        engine::LogWarning("saved game " + std::string(name) + " is unreadable (" + why +
                           ") and could not be moved aside (" + moveError + "); a new game starts");
    }
    return std::nullopt;
}

bool Delete(engine::DataFolder& folder, std::string_view name) {
    return folder.Delete(name);
}

bool Exists(const engine::DataFolder& folder, std::string_view name) {
    return folder.Exists(name);
}

namespace {
// The folder and file name of a full path; nullopt (logged) for a path without a file name.
std::optional<std::pair<std::filesystem::path, std::string>> Split(const std::string& path) {
    std::filesystem::path p(path);
    std::string file = p.filename().string();
    if (file.empty() || file == "." || file == "..") {
        engine::LogWarning("saved game path \"" + path + "\" names no file");
        return std::nullopt;
    }
    std::filesystem::path dir = p.parent_path();
    return std::make_pair(dir.empty() ? std::filesystem::path(".") : dir, file);
}
} // namespace

bool SaveToPath(const std::string& path, const SaveGameData& data) {
    auto split = Split(path);
    if (!split) return false;
    engine::DataFolder folder(split->first);
    return Save(folder, split->second, data);
}

std::optional<SaveGameData> LoadFromPath(const std::string& path, std::string* error) {
    if (error) error->clear();
    auto split = Split(path);
    if (!split) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(split->first, ec)) return std::nullopt; // no folder: no file
    engine::DataFolder folder(split->first);
    return Load(folder, split->second, error);
}

bool DeleteAtPath(const std::string& path) {
    auto split = Split(path);
    if (!split) return false;
    std::error_code ec;
    if (!std::filesystem::exists(split->first, ec)) return true;
    engine::DataFolder folder(split->first);
    return Delete(folder, split->second);
}

bool ExistsAtPath(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace SaveGameFile
