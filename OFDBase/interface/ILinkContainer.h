#pragma once

#include <optional>
#include <string>

#include "PageObjects.h"

namespace ofd {

// The link found under one page point.
class ILinkContainer : public PageObjectContainer {
public:
    // Where a link leads.
    struct LinkTarget_s {
        enum Type { Uri = 2, Page = 3, Launch = 5 };

        int type = 0;
        std::string uri;  // UTF-8 address, or a file URL for Launch
        int pageIndex = 0;  // 0-based, for Page
        std::optional<float> x;
        std::optional<float> y;
        std::optional<float> zoom;
    };

    explicit ILinkContainer(int pageNo) : PageObjectContainer(LinkContainer, pageNo) {}

    virtual bool isVaild() const = 0;
    virtual std::optional<LinkTarget_s> getLinkTarget() const = 0;

protected:
    // Links belong to their page, never deleted through this interface.
    ~ILinkContainer() = default;
};

}  // namespace ofd
