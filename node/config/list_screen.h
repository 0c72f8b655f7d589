// The shared behaviour of the editor's list screens: the records listed on the left,
// the selection moved with the cursor keys, the edited record on the right, written
// to its file when the sysop moves away from it or leaves, and deleting with a
// confirmation letter.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// What a field key did to the edited record.
enum class FieldResult { Ignored, Changed, Redraw };

class ListScreen {
public:
    virtual ~ListScreen() = default;
    // Runs the screen until Escape (the changed record is written) or a lost carrier
    // (it is not).
    void Run();

protected:
    std::uint8_t FirstRow = 4;
    std::uint8_t TextColumn = 4;
    bool PlainHighlight = false;  // the list text alone, no padding (the nodes)
    std::int32_t MaxListed = 0;   // > 0: the list ends there (no scrolling wanted)

    // The number of records.
    virtual std::int32_t Count() = 0;
    virtual std::string ListText(std::int32_t k) = 0;
    // The list text of the edited copy, for its highlighted row once a field changed.
    virtual std::string EditedText() { return k_ < n_ ? ListText(k_) : std::string(); }
    virtual std::string RowColour(std::int32_t) { return ""; }
    virtual void DrawScreen() = 0;
    // Reads record k into the edited copy; k == Count() gives a fresh record.
    virtual void Load(std::int32_t k) = 0;
    // Writes the edited copy at k (k == Count() appends).
    virtual void Save(std::int32_t k) = 0;
    virtual void ShowValues() = 0;
    virtual bool MayDelete(std::int32_t) { return true; }
    virtual std::string DeleteText(std::int32_t k);
    virtual void Delete(std::int32_t k) = 0;
    // A key for the edited record (extended keys too).
    virtual FieldResult Field(std::uint8_t key, bool extended) = 0;
    // Called when the screen is left with Escape, after the last write.
    virtual void Leave() {}

    std::int32_t Selected() const { return k_; }
    std::int32_t Listed() const { return n_; }
    // Draws everything again with the selection on the first record.
    void Restart();

private:
    std::uint8_t LastRow() const { return 23; }
    std::int32_t Visible() const { return LastRow() - FirstRow + 1; }
    void ShowList();
    void ShowRow(std::int32_t i, bool highlight);
    void Select(std::int32_t k);
    bool Confirm(std::int32_t k, bool& gone);
    void Redraw();

    std::int32_t n_ = 0;
    std::int32_t k_ = 0;
    std::int32_t top_ = 0;
    bool changed_ = false;
};

// Asks for a yes by a random letter; gone is set when the carrier was lost.
bool ConfirmDelete(const std::string& line, bool& gone);

}  // namespace node
