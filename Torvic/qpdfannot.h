#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// Plain records of PDF annotations: a type code, a text, hit testing of a point and the boundary rectangles.
class QPdfAnnot {
public:
    enum Type { Unknown = 0, Text = 1, HightLight = 2, Link = 3, Underline = 4, Square = 5, CircleE = 6, Widget = 7 };

    explicit QPdfAnnot(int type) : m_type(type) {}
    virtual ~QPdfAnnot() = default;
    virtual bool pointIn(const QPointF &point) const = 0;
    virtual QList<QRectF> boundaries() const = 0;

    int type() const { return m_type; }
    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }

private:
    int m_type;
    QString m_text;
};

// An annotation without geometry: it is hit nowhere.
class QPdfShapelessAnnot : public QPdfAnnot {
public:
    using QPdfAnnot::QPdfAnnot;
    bool pointIn(const QPointF &) const override { return false; }
    QList<QRectF> boundaries() const override { return {}; }
};

// An annotation that covers one rectangle.
class QPdfRectAnnot : public QPdfAnnot {
public:
    using QPdfAnnot::QPdfAnnot;
    bool pointIn(const QPointF &point) const override { return m_rect.contains(point); }
    QList<QRectF> boundaries() const override { return {m_rect}; }
    void setRectF(const QRectF &rect) { m_rect = rect; }
    QRectF rectF() const { return m_rect; }

private:
    QRectF m_rect;
};

class QPdfUnknownAnnot : public QPdfShapelessAnnot {
public:
    QPdfUnknownAnnot() : QPdfShapelessAnnot(Unknown) {}
};

class QPdfWidgetAnnot : public QPdfShapelessAnnot {
public:
    QPdfWidgetAnnot() : QPdfShapelessAnnot(Widget) {}
};

class QPdfTextAnnot : public QPdfRectAnnot {
public:
    QPdfTextAnnot() : QPdfRectAnnot(Text) {}
};

class QPdfUnderlineAnnot : public QPdfRectAnnot {
public:
    QPdfUnderlineAnnot() : QPdfRectAnnot(Underline) {}
};

class QPdfSquareAnnot : public QPdfRectAnnot {
public:
    QPdfSquareAnnot() : QPdfRectAnnot(Square) {}
};

// An ellipse: hit and bounded by its rectangle; the stored list is kept for whoever drew it.
class QPdfCircleEAnnot : public QPdfRectAnnot {
public:
    QPdfCircleEAnnot() : QPdfRectAnnot(CircleE) {}
    void setBoundaries(const QList<QRectF> &boundaries) { m_boundaries = boundaries; }

private:
    QList<QRectF> m_boundaries;
};

// Highlighted text: one rectangle per line part.
class QPdfHightLightAnnot : public QPdfAnnot {
public:
    QPdfHightLightAnnot() : QPdfAnnot(HightLight) {}
    bool pointIn(const QPointF &point) const override;
    QList<QRectF> boundaries() const override { return m_boundaries; }
    void setBoundaries(const QList<QRectF> &boundaries) { m_boundaries = boundaries; }
    void setColor(const QColor &color) { m_color = color; }
    QColor color() const { return m_color; }

private:
    QList<QRectF> m_boundaries;
    QColor m_color;
};

class QPdfLinkAnnot : public QPdfRectAnnot {
public:
    QPdfLinkAnnot() : QPdfRectAnnot(Link) {}

    // A text that names no web or file address is stored behind the "unknow://" scheme.
    void setUrl(const QString &url);
    QString url() const { return m_url; }
    void setFilePath(const QString &path) { m_filePath = path; }
    QString filePath() const { return m_filePath; }
    void setPage(int index, float x, float y);
    int pageIndex() const { return m_pageIndex; }
    QPointF offset() const { return QPointF(m_offsetX, m_offsetY); }
    void setLinkType(int type) { m_linkType = type; }
    int linkType() const { return m_linkType; }
    // A page link (type 3) needs a page.
    bool isValid() const { return !(m_linkType == 3 && m_pageIndex == -1); }

private:
    QString m_url;
    QString m_filePath;
    int m_linkType = 0;
    int m_pageIndex = -1;
    float m_offsetX = 0;
    float m_offsetY = 0;
};
