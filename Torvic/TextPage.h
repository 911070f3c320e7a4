#pragma once

#include <vector>

#include "ITextContainer.h"

class QPdfiumTextPage;

namespace ofd::pdf {

class Page;

// The text of one PDF page. Characters, boxes and points are in page points (PDF user space); the runs are
// mapped by the transform given to doGetTextsByMatrix. The page's text is read on first use.
class TextPage : public ITextContainer {
public:
    explicit TextPage(Page *page);

    bool isEmpty() const override;
    int pageNo() const override;
    const std::vector<TextElement> &getTextElements() const override;
    // Rebuilds the runs: characters between separators, each run's box the union of its characters' boxes.
    bool doGetTextsByMatrix(const QTransform &matrix) const override;
    std::vector<QChar> getWords() const override;
    int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const override;
    int getCharIndexAtPos(double x, double y) const override;
    QChar getUnicode(int index) override;
    QList<QRectF> getTextRects(int start, int count) const override;
    int countChars() const override;
    QRectF getCharBox(int index) override;
    QRectF getLooseCharBox(int index) override;
    QString getStringAtPos(int start, int count) override;
    virtual ~TextPage();

    // Whether a character code (its low 16 bits) separates runs.
    static bool isSeparator(unsigned int code);

private:
    QPdfiumTextPage *text() const;

    Page *m_page;
    mutable std::vector<TextElement> m_elements;
    mutable bool m_runsRead = false;
};

}  // namespace ofd::pdf
