/*
 * Builds the dialog that explains seal check results one record at a time. The constructor copies
 * the records, and setupContent then lays out a scroll area, with a list beside it unless there is
 * exactly one record. Picking a list row leads to showRecord, which has createSignaturePage build
 * a page and puts it in the scroll area in place of the last one. The links on a page carry their
 * record's index, which senderIndex reads back when a slot opens a property dialog. List rows,
 * links and m_records therefore share one numbering, which must not change while the dialog lives.
 */
#include "StampVerifyDetailsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include "EventClickLabel.h"
#include "LinkTips.h"
#include "SealFindingText.h"
#include "SealPropertyDlg.h"
#include "SealSignaturePropertyDlg.h"
#include "SealVerdictLook.h"

namespace {

// The last rule keeps the picked row tinted while the window is inactive, for instance when a
// property dialog is in front.
const char *const kNavListStyle =
    "QListWidget { border: none; font-family: Microsoft YaHei; font-size: 12px; color: #333; background: #f8f9fa; }"
    "QListWidget::item { padding: 10px; text-align: center; border: none; margin: 0px; }"
    "QListWidget::item:selected { background: #e6f0f5; color: #1890ff; }"
    "QListWidget::item:selected:!active { background: #e6f0f5; }";
const char *const kLinkStyle =
    "font-family: 'Microsoft YaHei';color: #1890ff; font-size: 11px; text-decoration: none;";
const char *const kRowLabelStyle = "font-family: 'Microsoft YaHei';color: #666; font-size: 11px;";
const char *const kRowValueStyle = "font-family: 'Microsoft YaHei';color: #333; font-size: 11px;";
const char *const kCloseStyle =
    "QPushButton { background-color: #f5f5f5; font-size: 11px;color: #333; border: 1px solid #d9d9d9; "
    "border-radius: 4px; font-family: Microsoft YaHei;}QPushButton:hover { background-color: #f0f0f0;}";

// A frameless, transparent scroll area for the page shown: the fixed 360-pixel dialog holds a seal's page
// with compact fonts, but taller fonts or long names must not squeeze rows and links out of sight.
QScrollArea *pageArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so its labels wrap there. With the horizontal bar
    // off, whatever does not fit can only be reached by scrolling down.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// Chooses the wording and groups of a page. Any sigType other than 1 is shown as a seal, including
// the seal information group.
bool isSignature(const ofd::SignatureStatusInfo &record)
{
    return record.sigType == 1;
}

// QLabel guesses the format of its text by default, so a signer or seal name containing tags would
// be rendered as markup. The explicit plain format shows such tags literally.
QLabel *plainLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

// Two or more records get 200 more pixels of width, which hold the 160-pixel list. The copy in
// m_records lets pages be built long after the caller's vector is gone.
StampVerifyDetailsDlg::StampVerifyDetailsDlg(const std::vector<ofd::SignatureStatusInfo> &records, QWidget *parent)
    : SealDialog(records.size() >= 2 ? QSize(650, 360) : QSize(450, 360), parent), m_records(records)
{
    buildTitleRow(QStringLiteral("查验详情"));
    setupContent();
}

QString StampVerifyDetailsDlg::descriptionFor(const ofd::SignatureStatusInfo &record)
{
    const bool signature = isSignature(record);
    // This text has no tags, so the label shows it as plain text and "\n" breaks the line. Adding
    // markup here would turn it into rich text, where "\n" is only a space; the failure sentences
    // below are joined with <br> for that reason.
    if (record.verified())
        return (signature ? QStringLiteral("受签名保护的文档内容未被修改。") : QStringLiteral("受签章保护的文档内容未被修改。")) +
               QStringLiteral("\n无法确定签名者身份有效性，因为其未包含在可信任证书列表中。");
    // One sentence per check that failed, each on its own line: what was found, not a guess from the status.
    return sealtext::failureTexts(record).join(QStringLiteral("<br>"));
}

void StampVerifyDetailsDlg::setupContent()
{
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_pageArea = pageArea(m_clientWidget);
    // Exactly one record needs no list. An empty vector takes the other path and leaves both the
    // list and the page area empty.
    if (m_records.size() == 1) {
        m_clientLayout->addWidget(m_pageArea);
        showRecord(0);
        return;
    }
    auto *box = new QHBoxLayout();
    box->setContentsMargins(0, 0, 0, 0);
    m_navList = new QListWidget(m_clientWidget);
    m_navList->setFixedWidth(160);
    m_navList->setCursor(Qt::PointingHandCursor);
    m_navList->setFocusPolicy(Qt::NoFocus);
    m_navList->setStyleSheet(kNavListStyle);
    for (int i = 0; i < int(m_records.size()); ++i) {
        const QString entry = sealtext::listEntryText(m_records[size_t(i)], i);
        // Constructing the item with the list as parent appends it, so row i is record i. Sorting
        // the list or inserting other rows would make showRecord open the wrong record.
        auto *item = new QListWidgetItem(entry, m_navList);
        // Tooltips also guess their format, and the entry is made from record data.
        item->setToolTip(LinkTips::asPlainTip(entry));
    }
    // Connected before setCurrentRow below, whose signal builds the first page; connected later,
    // the dialog would open with no page.
    connect(m_navList, &QListWidget::currentRowChanged, this, &StampVerifyDetailsDlg::showRecord);
    // A click that changes the row arrives through both signals. The second call finds the record
    // already shown and does nothing.
    connect(m_navList, &QListWidget::itemClicked, this, &StampVerifyDetailsDlg::onNavItemClicked);
    if (m_navList->count() > 0)
        m_navList->setCurrentRow(0);
    box->addWidget(m_navList);
    box->addWidget(m_pageArea);
    m_clientLayout->addLayout(box);
}

void StampVerifyDetailsDlg::showRecord(int index)
{
    // The list reports row -1 when it has no current item. Skipping the record already shown also
    // keeps its scroll position.
    if (index < 0 || index >= int(m_records.size()) || index == m_shownRecord)
        return;
    // The page is complete, layout included, before the scroll area gets it: QScrollArea expects
    // the layout to be set by then.
    m_shownPage = createSignaturePage(index);
    m_shownRecord = index;
    m_pageArea->setWidget(m_shownPage);  // deletes the page shown before
    m_shownPage->setAutoFillBackground(false);  // setWidget turns it on: the dialog's white shows through
}

QWidget *StampVerifyDetailsDlg::createSignaturePage(int index)
{
    // Has no parent yet; the scroll area takes ownership in showRecord.
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(15);
    // Less above and below than at the sides: the CJK fonts here set lines wider apart than the fonts the
    // 360-pixel height was drawn for, and a seal's page should still fit without scrolling.
    layout->setContentsMargins(20, 12, 20, 8);
    // showRecord has already checked the range; this keeps the vector access below valid for any
    // other caller.
    if (index < 0 || index >= int(m_records.size()))
        return page;
    const ofd::SignatureStatusInfo &record = m_records[size_t(index)];
    const bool signature = isSignature(record);
    const SealLook look = sealLook(record.verdict(), signature);

    auto *header = new QHBoxLayout();
    auto *icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("statusIcon"));
    const QPixmap picture(look.icon);
    icon->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    header->addWidget(icon);
    header->addSpacing(15);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    // Centred by stretches rather than by the layout's alignment, which would size the wrapped
    // description for the wrong width and clip it.
    texts->addStretch();
    const QString &verdict = look.words;
    auto *verdictLabel = new QLabel(verdict, page);
    verdictLabel->setObjectName(QStringLiteral("verdict"));
    QFont verdictFont(QStringLiteral("Microsoft YaHei"), 14);
    verdictFont.setWeight(QFont::Bold);
    verdictLabel->setFont(verdictFont);
    // The headline does not wrap, so the tooltip gives its full words if the column is too narrow.
    verdictLabel->setToolTip(verdict);
    verdictLabel->setStyleSheet(QStringLiteral("color: %1;").arg(look.colour));
    texts->addWidget(verdictLabel);
    // The service's own sentence (it may carry <b>), never document text.
    const QString description = descriptionFor(record);
    auto *descriptionLabel = new QLabel(description, page);
    descriptionLabel->setObjectName(QStringLiteral("description"));
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setStyleSheet("font-family: 'Microsoft YaHei';font-size: 11px;color: #666;");
    descriptionLabel->setToolTip(description);
    texts->addWidget(descriptionLabel);
    texts->addStretch();
    // The text column takes the row's width so that the description wraps as little as it can.
    header->addLayout(texts, 1);
    header->addStretch(0);
    layout->addLayout(header);

    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);  // with the margins above: a valid seal's page fits the dialog
    // Spare width goes to the values, while the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    const QString infoTitle = signature ? QStringLiteral("签名信息") : QStringLiteral("签章信息");
    int row = addInfoGroup(grid, 0, infoTitle,
                           {{signature ? QStringLiteral("签名人:") : QStringLiteral("签章人:"),
                             sealtext::utf8(record.signer)},
                            {signature ? QStringLiteral("签名时间:") : QStringLiteral("签章时间:"),
                             sealtext::formatTime(record.signTime)}},
                           index, {{SealInformation, infoTitle}});
    // A signature's page ends with the first group, so the returned row is used only for a seal.
    if (!signature) {
        addInfoGroup(grid, row, QStringLiteral("印章信息"),
                     {{QStringLiteral("印章名称:"), sealtext::utf8(record.sealName)},
                      {QStringLiteral("有效起止日期:"), QStringLiteral("从 %1 到 %2")
                                                          .arg(sealtext::formatTime(record.sealValidStart),
                                                               sealtext::formatTime(record.sealValidEnd))}},
                     index, {{SealAttributes, QStringLiteral("印章属性")}});
    }
    // Adding the grid to the page's layout also makes the page the parent of the widgets placed in
    // it so far.
    layout->addLayout(grid);

    auto *footer = new QHBoxLayout();
    // Fixed wording chosen by the record's kind alone; nothing in the record names a plugin.
    auto *plugin = new QLabel(signature ? QStringLiteral("使用默认签名插件验证") : QStringLiteral("使用默认签章插件验证"),
                              page);
    plugin->setStyleSheet("font-family: 'Microsoft YaHei';color: #999; font-size: 12px;");
    footer->addWidget(plugin);
    footer->addStretch();
    // Belongs to the page, so it is replaced along with it and connected anew each time.
    auto *close = new QPushButton(QStringLiteral("关闭"), page);
    close->setObjectName(QStringLiteral("closePageButton"));
    close->setFixedSize(60, 24);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(kCloseStyle);
    connect(close, &QPushButton::clicked, this, &StampVerifyDetailsDlg::onCancelClicked);
    footer->addWidget(close);
    layout->addLayout(footer);
    return page;
}

// Places a title with its links in `row`, then one caption and value pair per line below, and
// returns the row for the next group's title. `index` is the record that the links will open.
int StampVerifyDetailsDlg::addInfoGroup(QGridLayout *grid, int row, const QString &title,
                                        const QList<std::pair<QString, QString>> &rows, int index,
                                        const QMap<SealActionType, QString> &actions)
{
    // Null while the grid is not yet part of the page's layout, as when createSignaturePage calls
    // this. The widgets then start without a parent and get the page when the grid is added.
    QWidget *page = grid->parentWidget();
    auto *titleLabel = new QLabel(title, page);
    QFont titleFont(QStringLiteral("Microsoft YaHei"), 13);
    titleFont.setWeight(QFont::Bold);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet("color: #333;");
    grid->addWidget(titleLabel, row, 0);

    if (!actions.isEmpty()) {
        auto *holder = new QWidget(page);
        auto *links = new QHBoxLayout(holder);
        links->setContentsMargins(0, 0, 0, 0);  // the group's title row is no taller than its title
        links->setSpacing(10);
        // QMap iterates by key, so links appear in the order of the enum values, not in the order
        // the caller listed them.
        for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
            auto *link = new EventClickLabel(holder);
            link->setText(it.value());
            // The name comes from the enum value: "action0" for SealInformation, "action2" for
            // SealAttributes. Renumbering the enum changes these names.
            link->setObjectName(QStringLiteral("action%1").arg(int(it.key())));
            link->setStyleSheet(kLinkStyle);
            link->setCursor(Qt::PointingHandCursor);
            link->setAttribute(Qt::WA_Hover);
            // The slots take no arguments, so the link itself carries the record index for
            // senderIndex.
            link->userData = index;
            link->installEventFilter(this);
            // There is no default case: a new action type needs its own case, or its link will do
            // nothing when clicked.
            switch (it.key()) {
            case SealInformation:
                connect(link, &EventClickLabel::clicked, this, &StampVerifyDetailsDlg::onViewSealInformation);
                break;
            case SealSignCertificate:
                connect(link, &EventClickLabel::clicked, this, &StampVerifyDetailsDlg::onViewSealSignCertificate);
                break;
            case SealAttributes:
                connect(link, &EventClickLabel::clicked, this, &StampVerifyDetailsDlg::onViewSealAttributes);
                break;
            case SealMakerCertificate:
                connect(link, &EventClickLabel::clicked, this, &StampVerifyDetailsDlg::onViewSealMakerCertificate);
                break;
            }
            links->addWidget(link);
        }
        grid->addWidget(holder, row, 1, Qt::AlignLeft);
    }

    for (int i = 0; i < rows.size(); ++i) {
        QLabel *label = plainLabel(rows[i].first, kRowLabelStyle, page);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(label, row + 1 + i, 0);
        QLabel *value = plainLabel(rows[i].second, kRowValueStyle, page);
        // Long names wrap and make the page taller, since the area cannot scroll sideways.
        value->setWordWrap(true);
        grid->addWidget(value, row + 1 + i, 1);
    }
    // Leaves one grid row unused between groups. With the title in row 0 and two pairs in rows 1
    // and 2, it returns 4, so row 3 stays empty.
    return row + int(rows.size()) + 2;
}

// row() gives -1 for an item that is not in this list, and showRecord ignores that.
void StampVerifyDetailsDlg::onNavItemClicked(QListWidgetItem *item)
{
    if (item && m_navList)
        showRecord(m_navList->row(item));
}

// Works only inside a slot run by a link's signal. Called directly, sender() is null and the
// result is -1, so the slots below open nothing.
int StampVerifyDetailsDlg::senderIndex() const
{
    auto *link = qobject_cast<EventClickLabel *>(sender());
    bool ok = false;
    const int index = link ? link->userData.toInt(&ok) : -1;
    // Also rejects user data that is not a number and an index past the end: with three records, 0
    // to 2 pass and 3 gives -1.
    return ok && index >= 0 && index < int(m_records.size()) ? index : -1;
}

void StampVerifyDetailsDlg::onViewSealInformation()
{
    const int index = senderIndex();
    if (index < 0)
        return;
    // exec() returns only once the dialog closes, so a dialog on the stack is enough, and
    // m_records is not changed meanwhile.
    SealSignaturePropertyDlg dialog(m_records[size_t(index)], nullptr);
    dialog.exec();
}

// Opened from the link in the seal information group, which only seal pages have.
void StampVerifyDetailsDlg::onViewSealAttributes()
{
    const int index = senderIndex();
    if (index < 0)
        return;
    SealPropertyDlg dialog(m_records[size_t(index)], nullptr);
    dialog.exec();
}

void StampVerifyDetailsDlg::onViewSealSignCertificate() {}

void StampVerifyDetailsDlg::onViewSealMakerCertificate() {}
