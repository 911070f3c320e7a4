#pragma once

#include <vector>

#include <QChar>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "PageObjects.h"

namespace ofd {

// The text of one page: its runs, its characters with their boxes, and character ranges.
// Positions are page units of the engine (PDF: points, origin bottom-left, y upwards).
class ITextContainer : public PageObjectContainer {
public:
    explicit ITextContainer(int pageNo) : PageObjectContainer(TextContainer, pageNo) {}

    virtual bool isEmpty() const = 0;
    virtual int pageNo() const = 0;
    virtual const std::vector<TextElement> &getTextElements() const = 0;
    virtual bool doGetTextsByMatrix(const QTransform &matrix) const = 0;
    virtual std::vector<QChar> getWords() const = 0;
    virtual int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const = 0;
    virtual int getCharIndexAtPos(double x, double y) const = 0;
    virtual QChar getUnicode(int index) = 0;
    virtual QList<QRectF> getTextRects(int start, int count) const = 0;
    virtual int countChars() const = 0;
    virtual QRectF getCharBox(int index) = 0;
    virtual QRectF getLooseCharBox(int index) = 0;
    virtual QString getStringAtPos(int start, int count) = 0;

protected:
    // Text pages belong to their document, never deleted through this interface.
    ~ITextContainer() = default;
};

}  // namespace ofd
