#pragma once
// pugixml's memory: blocks of megabytes (a long attribute value set through the node API, a piece of text the
// parser copies) are taken in 2 MB pages (largepages), smaller ones from malloc. A block of ordinary 4 KB
// pages faults page by page as it is first written, which on a virtual machine costs some 4 ms a megabyte
// inside one call that hears no stop (a 63 MB value: a quarter of a second and more); in 2 MB pages it costs a
// tenth of that.

#include <cstddef>
#include <functional>

namespace ofd {

// Installs the allocator for the whole process, once; called before any document allocates (xmlObject does
// at start-up). Always true.
bool installXmlMemory();

// Memory for the next block of about `bytes` the calling thread's pugixml asks for (a value of that length set
// through the node API), first written here a piece at a time, asking `stop` between pieces: even in large
// pages, memory the system lends anew costs milliseconds a megabyte on a busy virtual machine. False, with
// nothing kept, once the stop said so. The block is held until used, or until the thread prepares another
// or calls dropPreparedXmlBlock().
bool prepareXmlBlock(std::size_t bytes, const std::function<bool()> &stop);
void dropPreparedXmlBlock();

// While one lives, the small blocks the calling thread's pugixml asks for (the pages of a large part's tree,
// the pieces of text it copies) are carved one after another from runs of large pages, so that a tree of tens
// of megabytes faults in a few dozen pages instead of thousands. A run goes back when the last block carved
// from it goes, on whichever thread frees it (a tree lives until its part is read into objects). Make and end
// it on one thread.
class XmlCarving {
public:
    XmlCarving();
    ~XmlCarving();
    XmlCarving(const XmlCarving &) = delete;
    XmlCarving &operator=(const XmlCarving &) = delete;
};

}  // namespace ofd
