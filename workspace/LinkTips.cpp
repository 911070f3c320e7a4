/*
 * Builds a link's tip by choosing a template by the target's type and filling in its address or
 * page, then sets it on the widget. The templates are translated once, at construction, so a later
 * language change does not reach them.
 */
#include "LinkTips.h"

#include <QTextDocument>
#include <QWidget>

LinkTips &LinkTips::instance()
{
    static LinkTips *tips = new LinkTips;  // lives until the program ends
    return *tips;
}

LinkTips::LinkTips()
{
    initTipsMaps();
}

void LinkTips::initTipsMaps()
{
    _tips.insert(1, tr("Text : %1"));
    _tips.insert(2, tr("Open url: %1"));
    _tips.insert(3, tr("Jump to: %1"));
    _tips.insert(4, tr("Text: %1"));
    _tips.insert(5, tr("Launch: %1"));
}

QString LinkTips::asPlainTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping keeps the tags visible as text; the span makes Qt read the result as rich text and
    // turn the escapes back into characters.
    return QStringLiteral("<span>%1</span>").arg(text.toHtmlEscaped());
}

QString LinkTips::tipText(const ofd::ILinkContainer::LinkTarget_s &target) const
{
    const QString tip = _tips.value(target.type);
    switch (target.type) {
    case ofd::ILinkContainer::LinkTarget_s::Uri:
    case ofd::ILinkContainer::LinkTarget_s::Launch:
        return asPlainTip(tip.arg(QString::fromUtf8(target.uri.c_str())));
    case ofd::ILinkContainer::LinkTarget_s::Page:
        // Page indexes start at 0, so index 0 reads "Jump to: 1".
        return tip.arg(target.pageIndex + 1);
    default:
        return QString();
    }
}

void LinkTips::showTip(const QPoint &, QWidget *widget,
                       const std::optional<ofd::ILinkContainer::LinkTarget_s> &target)
{
    if (!widget)
        return;
    if (!target) {
        widget->setToolTip(QString());
        return;
    }
    if (!_tips.contains(target->type))
        return;
    widget->setToolTip(tipText(*target));
}
