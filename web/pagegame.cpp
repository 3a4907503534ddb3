// The page's face of the game: FieldGame's drawing, every report noted for the page.
#include "web/pagegame.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace poko {

std::uint32_t PageGame::changes() {
    const std::uint32_t c = changes_;
    changes_ = 0;
    return c;
}

void PageGame::openBoard(BoardSize size) {
    // A board opened is a new window on the desktop: its counters start from nothing.
    spokenCounts_ = {};
    FieldGame::openBoard(size);
    changes_ |= FieldChanged | CountsChanged | GraphChanged | RunChanged;
}

void PageGame::chooseSize(BoardSize size) {
    // A recording is of one board's field: it ends with that board.
    if (size != session().board()) {
        setRecording(false);
        spokenCounts_ = {};
    }
    FieldGame::chooseSize(size);
    changes_ |= FieldChanged | CountsChanged | RunChanged;
}

void PageGame::newGame() {
    FieldGame::newGame();
    changes_ |= FieldChanged | CountsChanged | GraphChanged | RunChanged;
}

void PageGame::pointerMoved(Point logical) {
    FieldGame::pointerMoved(logical);
    changes_ |= FieldChanged;
}

void PageGame::pointerLeft() {
    FieldGame::pointerLeft();
    changes_ |= FieldChanged;
}

bool PageGame::press(Point logical) {
    const bool placed = FieldGame::press(logical);
    changes_ |= FieldChanged;
    return placed;
}

std::string PageGame::save() const {
    const std::optional<SavedWorld> saved = session().saved();
    return saved ? encodeWorld(*saved) : std::string();
}

bool PageGame::open(const std::string& bytes, std::size_t size, Phrase& refusal) {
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
    FieldGame::open(*saved);
    // Another world is no news: a kind it lacks did not die out just now.
    spokenCounts_ = face().counters();
    changes_ |= FieldChanged | CountsChanged | GraphChanged | RunChanged;
    return true;
}

void PageGame::goTo(std::int64_t index) {
    const Timeline& past = session().past();
    if (!session().canGoBack() || index < past.first() || index > past.last()) return;
    FieldGame::goTo(index);
    // A day of the past is no news: a kind gone on that day did not die out just now.
    spokenCounts_ = face().counters();
    // Time stays stopped: the run's state is what it was.
    changes_ |= FieldChanged | CountsChanged | GraphChanged;
}

void PageGame::setConditions(const Conditions& conditions) {
    session().setConditions(conditions);
    // What the timeline offers changes with a branch.
    changes_ |= RunChanged;
}

const std::vector<std::uint8_t>& PageGame::picture() {
    if (field()) {
        field()->composeRgba(picture_);
    } else {
        picture_.clear();
    }
    return picture_;
}

void PageGame::setRecording(bool on) {
    face().setRecording(on);
    changes_ |= RunChanged;
    if (!on) clearFrames();
}

void PageGame::keepFrame(int milliseconds) {
    if (!face().recording() || !field()) return;
    const Canvas& f = field()->field();
    const std::uint32_t* p = f.pixels();
    frames_.insert(frames_.end(), p, p + static_cast<std::size_t>(f.width()) * f.height());
    frameDelays_.push_back(milliseconds);
}

const std::uint32_t* PageGame::framePixels(std::size_t i) const {
    const Canvas& f = field()->field();
    return frames_.data() + i * static_cast<std::size_t>(f.width()) * f.height();
}

void PageGame::clearFrames() {
    frames_.clear();
    frameDelays_.clear();
}

void PageGame::drawField(WorldState& world) {
    FieldGame::drawField(world);
    changes_ |= FieldChanged;
    // An impact step is recorded once its impact picture is drawn.
    if (const std::optional<int> shown = face().frameAfterDay()) keepFrame(*shown);
}

void PageGame::showCounts(const WorldState& world) {
    FieldGame::showCounts(world);
    countsShown();
    changes_ |= CountsChanged;
}

void PageGame::countsShown() {
    const Counters now = face().counters();
    for (Text& gone : FaceModel::extinctions(spokenCounts_, now)) news_.push_back(std::move(gone));
    spokenCounts_ = now;
}

std::vector<Text> PageGame::takeNews() {
    std::vector<Text> told;
    told.swap(news_);
    return told;
}

void PageGame::openGraph() {
    FieldGame::openGraph();
    changes_ |= GraphChanged;
}

void PageGame::closeGraph() {
    FieldGame::closeGraph();
}

void PageGame::graphRestart(const WorldState& world) {
    FieldGame::graphRestart(world);
    changes_ |= GraphChanged;
}

void PageGame::graphColumns(const WorldState& world, int first, int last) {
    FieldGame::graphColumns(world, first, last);
    changes_ |= GraphChanged;
}

void PageGame::runChanged(RunState from, RunState to) {
    FieldGame::runChanged(from, to);
    if (std::optional<Text> said = FaceModel::runAnnouncement(from, to))
        news_.push_back(std::move(*said));
    changes_ |= RunChanged | FieldChanged;
}

void PageGame::reloadBoard() {
    FieldGame::reloadBoard();
    // The counters keep what the last census showed, as the desktop's do.
    changes_ |= FieldChanged;
}

void PageGame::strikeAimed(const Strike&) {
    changes_ |= StrikeBegan;
}

void PageGame::strikeMoved(std::size_t move) {
    FieldGame::strikeMoved(move);
    changes_ |= FieldChanged;
}

void PageGame::strikeImpactComing(int frame) {
    FieldGame::strikeImpactComing(frame);
    changes_ |= FieldChanged;
}

void PageGame::strikeImpact(int frame) {
    FieldGame::strikeImpact(frame);
    changes_ |= FieldChanged;
    keepFrame(face().frameAfterImpact());
}

void PageGame::strikeEnded(bool) {
    changes_ |= StrikeEnded | FieldChanged;
}

void PageGame::timingChanged() {
    changes_ |= TimingChanged;
}

}  // namespace poko
