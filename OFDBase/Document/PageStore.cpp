/*
 * A list holds the entries by last use, and a hash map holds each content's place in it, so
 * finding or moving one needs no scan. Both must change together, or the map would point at erased
 * nodes.
 */
#include "Document/PageStore.h"

#include <algorithm>

#include "Document/Page.h"

namespace ofd {

void PageStore::keep(const PageContent *content, Entry entry)
{
    if (const auto found = where.find(content); found != where.end())
        order.erase(found->second);
    order.emplace_back(content, std::move(entry));
    where[content] = std::prev(order.end());
}

void PageStore::share(const PageContent *content, Page *page)
{
    const auto found = where.find(content);
    if (found == where.end())
        return;
    std::vector<Page *> &pages = found->second->second.pages;
    if (std::find(pages.begin(), pages.end(), page) == pages.end())
        pages.push_back(page);
    touch(content);
}

void PageStore::touch(const PageContent *content)
{
    const auto found = where.find(content);
    // Splicing relinks the node, so the iterator in the map stays valid.
    if (found != where.end())
        order.splice(order.end(), order, found->second);
}

std::optional<PageStore::Entry> PageStore::takeLeastRecent()
{
    for (auto entry = order.begin(); entry != order.end(); ++entry) {
        const std::vector<Page *> &pages = entry->second.pages;
        // If A, B and C stand in order and a page of A is in use, B is taken and A stays first.
        if (std::any_of(pages.begin(), pages.end(), [](const Page *page) { return page->isInUse(); }))
            continue;
        // Moved out before the erase destroys it.
        Entry taken = std::move(entry->second);
        where.erase(entry->first);
        order.erase(entry);
        return taken;
    }
    return std::nullopt;
}

}  // namespace ofd
