// A world kept in a file: the bytes of a saved world, written and read back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/outcome.h"
#include "sim/world.h"

namespace poko {

// Everything a saved file holds: the world record, random stream included, and what the
// world alone cannot tell of the moment it was saved.
struct SavedWorld {
    WorldState world;
    // Saved while turtles were still being placed, before the first day.
    bool placing = false;
    // The meteor strike the save fell into. Frame 0: none. Frame 2..4: aimed, its impact steps
    // still to come (a run that ended inside a strike); the next day continues it as the
    // strike's own step would. Frame 5: its crater was blasted after the last census, which
    // the next day's census brings up to date.
    Strike strike;
};

inline constexpr std::string_view kSaveMagic = "POKOPOKO WORLD\n";
// The format written; format 1 (version 1.02) is read as well.
inline constexpr std::uint16_t kSaveFormat = 2;
// No saved world of any format comes near this; a larger file is refused unread.
inline constexpr std::size_t kSaveMaxBytes = 256 * 1024;
// The size of a file of format kSaveFormat, and of format 1, which also held how far the
// trend graph had drawn.
inline constexpr std::size_t kSaveBytes = 11576;
inline constexpr std::size_t kSaveBytesFormat1 = 11578;
// The checksum closing a saved file: CRC-32 as in zip and PNG, of every byte before it.
std::uint32_t saveChecksum(std::string_view bytes);
// The extension the game offers in its file dialogs.
inline constexpr std::string_view kSaveExtension = ".poko";

// The file's bytes, format kSaveFormat.
std::string encodeWorld(const SavedWorld& saved);

// Reads the bytes of a saved world of either format into out, checked in full: the format, the
// checksum, the ranges of every value and the world's invariants. On failure out is left as it was
// and the message says what is wrong (without the file name; the caller adds it).
Outcome decodeWorld(std::string_view bytes, SavedWorld& out);

// What the world's counts may be in the state the file was saved in: recounted from the field
// where that state makes them exact, within what the field allows where they are those of an
// earlier census (during placement, and after a crater blasted since the last census). The
// field itself is checked as well. Part of decodeWorld.
Outcome checkSavedWorld(const SavedWorld& saved);

// Writes the file at path whole or not at all, and on the disk before it reports success
// (fileio::WholeFile): a full disk, a crash or a power cut leaves any earlier file of that name
// as it was. Symbolic links are followed and a replaced file's permissions kept. A target that
// is not a regular file (a pipe, a device) is refused before it is opened.
Outcome writeWorldFile(const std::string& path, const SavedWorld& saved);

// Reads and decodes the file at path; a file larger than kSaveMaxBytes, and anything that is not
// a regular file (a pipe would block), is refused unread.
Outcome readWorldFile(const std::string& path, SavedWorld& out);

}  // namespace poko
