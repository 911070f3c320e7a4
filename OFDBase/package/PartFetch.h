#pragma once

namespace ofd {

// How fetching a part that a page names (a picture, a font file) ended. A part the package does not hold is
// absent, as a location naming nothing is; one it holds that cannot be read (a read error, an entry cut short or
// damaged, the file changed under the open package) is unreadable: what it shows is lost, and the page drawn
// without it is incomplete.
enum class PartFetch {
    Read,
    Absent,
    Unreadable,
    Stopped,  // the asker's gate stopped the read
};

}  // namespace ofd
