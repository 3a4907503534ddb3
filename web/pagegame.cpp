// The page's face of the session: the field's picture kept, every report noted for the page.
#include "web/pagegame.h"

#include <algorithm>

namespace poko {

PageGame::PageGame(StrikeTiming timing) : session_(*this, timing) {}

std::uint32_t PageGame::changes() {
    const std::uint32_t c = changes_;
    changes_ = 0;
    return c;
}

void PageGame::loadField(BoardSize size, bool resumeRun) {
    field_ = std::make_unique<FieldRenderer>(size);
    field_->load();
    changes_ |= FieldChanged | CountsChanged | GraphChanged;
    session_.loadBoard(resumeRun);
}

void PageGame::openBoard(BoardSize size) {
    session_.openBoard(size);
    loadField(size, false);
}

void PageGame::chooseSize(BoardSize size) {
    const bool started = session_.runStarted();
    session_.chooseSize(size);
    if (size == field_->size()) return;  // the board in use holds the run
    // The other board takes over a started run, paused or not; otherwise it starts afresh.
    loadField(size, started);
}

void PageGame::newGame() {
    session_.cancelStrike();
    session_.newGame();
    field_->clear();
    field_->load();
    changes_ |= FieldChanged | CountsChanged | GraphChanged;
    session_.loadBoard(false);
}

void PageGame::pointerMoved(int x, int y) {
    field_->pointerMoved(session_, {x, y});
    changes_ |= FieldChanged;
}

void PageGame::pointerLeft() {
    field_->pointerLeft(session_);
    changes_ |= FieldChanged;
}

bool PageGame::press(int x, int y) {
    const bool placed = field_->press(session_, {x, y});
    changes_ |= FieldChanged;
    return placed;
}

std::string PageGame::save() const {
    const std::optional<SavedWorld> saved = session_.saved();
    return saved ? encodeWorld(*saved) : std::string();
}

bool PageGame::open(const std::string& bytes, std::size_t size, Phrase& refusal, bool& inStrike) {
    inStrike = false;
    // As the desktop reads a file: one that is too large is refused before it is decoded.
    if (size > kSaveMaxBytes || bytes.size() > kSaveMaxBytes) {
        refusal = phraseOf(Fault::count(Fault::Reason::TooLarge,
                                        static_cast<long long>(std::max(size, bytes.size()))));
        return false;
    }
    auto saved = std::make_unique<SavedWorld>();
    if (const Outcome read = decodeWorld(bytes, *saved); !read) {
        refusal = read.fault() ? phraseOf(*read.fault()) : Phrase::of(read.message());
        return false;
    }
    if (!Session::canOpen(*saved)) {
        inStrike = true;
        return false;
    }
    session_.open(*saved);
    field_->showOpened(session_);
    changes_ |= FieldChanged | CountsChanged | GraphChanged | RunChanged;
    return true;
}

const std::vector<std::uint8_t>& PageGame::picture() {
    field_->composeRgba(picture_);
    return picture_;
}

void PageGame::drawField(WorldState& world) {
    field_->drawDay(world);
    changes_ |= FieldChanged;
}

void PageGame::showCounts(const WorldState&) {
    changes_ |= CountsChanged;
}

void PageGame::graphRestart(const WorldState&) {
    changes_ |= GraphChanged;
}

void PageGame::graphColumns(const WorldState&, int, int) {
    changes_ |= GraphChanged;
}

void PageGame::runChanged(RunState from, RunState to) {
    if (field_) field_->runChanged(from, to);
    changes_ |= RunChanged | FieldChanged;
}

void PageGame::reloadBoard() {
    field_->clear();
    field_->load();
    changes_ |= FieldChanged;
    session_.loadBoard(false);
}

void PageGame::strikeAimed(const Strike&) {
    changes_ |= StrikeBegan;
}

void PageGame::strikeMoved(std::size_t move) {
    field_->strikeMoved(session_, move);
    changes_ |= FieldChanged;
}

void PageGame::strikeImpactComing(int frame) {
    field_->strikeImpactComing(frame);
    changes_ |= FieldChanged;
}

void PageGame::strikeImpact(int frame) {
    field_->strikeImpact(session_.strike(), frame);
    changes_ |= FieldChanged;
}

void PageGame::strikeEnded(bool) {
    changes_ |= StrikeEnded | FieldChanged;
}

void PageGame::timingChanged() {
    changes_ |= TimingChanged;
}

}  // namespace poko
