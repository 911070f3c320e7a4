#pragma once
// The far end a selection drag keeps on a page while the pointer runs against the reading order: the end
// of the page's text on a page before the pressed one, the pressed character on the pressed page.

#include <QMap>
#include <QObject>

class BackFrontLastCharPos : public QObject {
    Q_OBJECT
public:
    BackFrontLastCharPos() = default;

    void addLastCharPos(int page, int charPos) { _lastCharPos.insert(page, charPos); }
    // -1 when the page has none.
    int getLastCharPos(int page) const { return _lastCharPos.value(page, -1); }
    void clearData() { _lastCharPos.clear(); }
    bool isEmpty() const { return _lastCharPos.isEmpty(); }

private:
    QMap<int, int> _lastCharPos;
};
