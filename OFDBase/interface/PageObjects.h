#pragma once

#include <string>

#include <QRectF>

namespace ofd {

// Plain base of the per-page containers handed out by the text and link interfaces.
struct PageObjectContainer {
    enum Type { TextContainer = 1, LinkContainer = 2 };

    PageObjectContainer(int objectType, int pageNo) : objectType(objectType), pageNo(pageNo) {}

    int objectType;
    int pageNo;  // 0-based

protected:
    ~PageObjectContainer() = default;
};

// A page element of some kind.
class ElementObject {
public:
    virtual ~ElementObject() = default;
    virtual int getType() const = 0;
};

// One run of text on a page: the union of its character boxes and its characters.
class TextElement : public ElementObject {
public:
    TextElement() = default;
    TextElement(int index, const QRectF &rect, std::string text) : index(index), rect(rect), text(std::move(text)) {}

    int getType() const override { return 1; }

    int index = -1;  // position in the page's run list
    QRectF rect;     // page units
    std::string text;  // UTF-8
};

}  // namespace ofd
