/*
 * Builds a two-page properties dialog and fills it in two steps. The constructor first creates the
 * widgets, then sets the file's own data directly from the Engineer, and last asks for the
 * metadata and permissions, which arrive through a callback. That callback passes the metadata to
 * the edits and labels of page 0, and the permission record, turned into display texts, to page 1.
 * The fill methods use the widget pointers unchecked, so both pages must be built before any of
 * them runs.
 */
#include "DocPropertiesDlg.h"

#include "Comm.h"
#include "Engineer.h"
#include "IDocument.h"
#include "SvgButton.h"
#include "SvgLabel.h"

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char *const kValueStyle = "font-family:Microsoft YaHei;font-size: 14px; color: #666666;";
const char *const kFolderStyle = "font-family:Microsoft YaHei;font-size: 14px; color: #2371F3;text-decoration: underline;";
const char *const kEditStyle = "font-family:Microsoft YaHei;font-size: 12px; color: #999999; background: #FFFFFF; "
                               "border-radius: 0px; border: 1px solid #DDDDDD;";
const char *const kHeadingStyle = "font-family:Microsoft YaHei;font-size: 12px; color: #999999;";
const char *const kSafeStyle = "font-family:Microsoft YaHei;font-size: 12px; color: #666666;";
const Qt::Alignment kCell = Qt::AlignLeft | Qt::AlignVCenter;

// Values come from the document and its file name: shown as plain text, so markup in them is never run.
QLabel *valueLabel(QWidget *parent, const char *style, const QString &text = QString())
{
    // The parent owns the label, so callers may drop the returned pointer, as they do for
    // captions.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// The length is passed explicitly, so a zero byte inside the text does not cut it short; an empty
// string gives an empty QString.
QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

}  // namespace

DocPropertiesDlg::DocPropertiesDlg(Engineer *engineer, QWidget *parent)
    : tools::PagedDialog("文档属性", {{"说明", "navDiscript"}, {"安全", "navSafed"}}, 3, true, parent),
      engineer_(engineer)
{
    setObjectName("DocPropertiesDlg");
    resize(560, 520);
    // The two page builders must stay ahead of the two calls after them, which write into the
    // labels and edits made here.
    initDiscriptCont();
    initSafedCont();
    initElementDataCont();
    readDocumentData();
    // Qt runs slots in the order they were connected, so onSave sees the dialog before reject
    // closes it.
    connect(saveButton(), &QPushButton::clicked, this, &DocPropertiesDlg::onSave);
    connect(saveButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void DocPropertiesDlg::initDiscriptCont()
{
    QWidget *page = this->page(0);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(9);
    grid->setColumnMinimumWidth(2, 36);

    auto *icon = new SvgLabel(":/Skin/themes/dialog/properties/doc_icon.svg", page);
    icon->setFixedSize(20, 24);
    grid->addWidget(icon, 0, 0, kCell);
    pathValue_ = valueLabel(page, kValueStyle);
    pathValue_->setObjectName("pathValue");
    grid->addWidget(pathValue_, 0, 1, kCell);
    folderValue_ = valueLabel(page, kFolderStyle);
    folderValue_->setObjectName("folderValue");
    grid->addWidget(folderValue_, 1, 0, 1, 2, kCell);

    // Puts a caption in column 0 and its value in column 1 of the given grid row. The row numbers
    // are fixed by the callers, so inserting a field means renumbering those below it, and the
    // cover and spacer too.
    auto addRow = [&](int row, const QString &caption, QWidget *value) {
        grid->addWidget(valueLabel(page, kValueStyle, caption), row, 0, kCell);
        grid->addWidget(value, row, 1, kCell);
    };
    auto makeValue = [&](const char *name, const QString &initial = QString()) {
        QLabel *label = valueLabel(page, kValueStyle, initial);
        label->setObjectName(name);
        return label;
    };
    auto makeEdit = [&](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(name);
        edit->setFixedSize(326, 24);
        edit->setStyleSheet(kEditStyle);
        return edit;
    };
    // The assignment inside the argument stores the field and passes the same pointer on to the
    // grid, so each widget is kept and placed in one step.
    addRow(2, "文件类型:", typeValue_ = makeValue("typeValue"));
    addRow(3, "总页码:", pagesValue_ = makeValue("pagesValue"));
    // "0 KB" is what stays on screen when there is no engineer to ask.
    addRow(4, "大小:", sizeValue_ = makeValue("sizeValue", "0 KB"));
    addRow(5, "标题:", titleEdit_ = makeEdit("titleEdit"));
    addRow(6, "主题:", subjectEdit_ = makeEdit("subjectEdit"));
    addRow(7, "摘要:", abstractEdit_ = makeEdit("abstractEdit"));
    addRow(8, "关键字:", keywordsEdit_ = makeEdit("keywordsEdit"));
    addRow(9, "作者:", authorEdit_ = makeEdit("authorEdit"));
    addRow(10, "创建时间:", createdValue_ = makeValue("createdValue"));
    addRow(11, "修改时间:", modifiedValue_ = makeValue("modifiedValue"));
    addRow(12, "文档ID:", docIdValue_ = makeValue("docIdValue"));
    addRow(13, "创建程序:", creatorValue_ = makeValue("creatorValue"));
    addRow(14, "版本:", versionValue_ = makeValue("versionValue"));

    grid->addWidget(valueLabel(page, "font-family:Microsoft YaHei;font-size: 14px; color: #666666; ", "文档封面"), 11, 2,
                    kCell);
    auto *cover = new SvgLabel(":/Skin/themes/dialog/properties/doc_thumb_normal.svg", page);
    cover->setFixedSize(80, 100);
    // The picture spans four rows, 12 to 15, beside the last value rows and the spacer row, so its
    // 100 pixels of height need not stretch a single text row.
    grid->addWidget(cover, 12, 2, 4, 1, Qt::AlignRight | Qt::AlignTop);
    // The expanding spacer takes the spare height below the last field, which keeps the rows above
    // it together at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 15, 0, 1, 2);
}

void DocPropertiesDlg::initSafedCont()
{
    QWidget *page = this->page(1);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(9);
    // Spare width goes to the value column, so the captions stay narrow.
    grid->setColumnStretch(1, 1);
    grid->addWidget(valueLabel(page, kHeadingStyle, "文档安全性"), 0, 0, 1, 2, kCell);
    grid->addWidget(valueLabel(page, kHeadingStyle, "文档权限"), 4, 0, 1, 2, kCell);
    // Like the row helper of the first page, but it also creates the value label and returns it,
    // so that showSecurity can replace the initial text later.
    auto addRow = [&](int row, const QString &caption, const char *name, const QString &initial) {
        grid->addWidget(valueLabel(page, kSafeStyle, caption), row, 0, kCell);
        QLabel *value = valueLabel(page, kSafeStyle, initial);
        value->setObjectName(name);
        grid->addWidget(value, row, 1, kCell);
        return value;
    };
    protectionValue_ = addRow(1, "安全方法:", "protectionValue", QString());
    validityValue_ = addRow(2, "文档有效期", "validityValue", "待设置");
    watermarkValue_ = addRow(3, "水印保护", "watermarkValue", "待设置");
    allowedValue_ = addRow(5, "允许的操作", "allowedValue", "待设置");
    deniedValue_ = addRow(6, "不允许的操作", "deniedValue", "待设置");
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0, 1, 2);
}

// Fills labels on page 0, not a page of its own. The engineer is asked directly during
// construction, so these values are in place before the dialog is first shown.
void DocPropertiesDlg::initElementDataCont()
{
    if (!engineer_)
        return;
    const QString path = engineer_->getCurOpenFile();
    pathValue_->setText(path);
    folderValue_->setText(Comm::extractFilePath(path));
    // Every format other than Pdf is shown as OFD.
    typeValue_->setText(engineer_->getDocumentFormat() != Engineer::Pdf ? "OFD" : "PDF");
    pagesValue_->setText(QString("%1").arg(engineer_->pageCount()));
    sizeValue_->setText(Comm::getFileSizeString(path));
}

void DocPropertiesDlg::readDocumentData()
{
    // With no open document nothing is requested: loading_ stays false and the initial texts
    // remain.
    if (!engineer_ || !engineer_->isOpened())
        return;
    // Set before the request, so that the callback, whenever it runs, is the last to change the
    // flag.
    loading_ = true;
    engineer_->readForWindow(
        this,
        [](ofd::IDocument &document, const ofd::RenderControl &) {
            // make_pair stores copies of both records, so the result does not depend on the
            // document once this function returns.
            return std::make_pair(document.getMeta(), document.getPermission());
        },
        [this](const std::pair<ofd::MetaProperies, ofd::DocPermission> &data) {
            // Cleared before the widgets are filled; both fills then run in the same call.
            loading_ = false;
            showMetadata(data.first);
            showSecurity(data.second);
        });
}

// Replaces the texts with the stored strings. The two dates are shown exactly as the metadata
// holds them, without the formatting the validity period gets.
void DocPropertiesDlg::showMetadata(const ofd::MetaProperies &meta)
{
    titleEdit_->setText(utf8(meta.title));
    subjectEdit_->setText(utf8(meta.subject));
    keywordsEdit_->setText(utf8(meta.keywords));
    authorEdit_->setText(utf8(meta.author));
    // The metadata has no abstract, so its edit stays empty rather than repeating the title.
    createdValue_->setText(utf8(meta.creationDate));
    modifiedValue_->setText(utf8(meta.modDate));
    docIdValue_->setText(utf8(meta.docId));
    creatorValue_->setText(utf8(meta.creator));
    versionValue_->setText(utf8(meta.creatorVersion));
}

// Depends on the record alone, so it can be called without a dialog. With only edit and print set,
// protection is "部分保护", allowed is "编辑, 打印", and the other five names go to denied.
DocPropertiesDlg::SecurityTexts DocPropertiesDlg::securityTexts(const ofd::DocPermission &permission)
{
    // The order here is the order in which the names appear in both lists.
    const std::pair<bool, const char *> flags[] = {
        {permission.edit, "编辑"},      {permission.annot, "注释"},       {permission.exportable, "导出"},
        {permission.signature, "签名"}, {permission.watermark, "水印"},   {permission.printScreen, "截屏"},
        {permission.print, "打印"}};
    QStringList allowed, denied;
    for (const auto &[set, name] : flags)
        (set ? allowed : denied) << QString::fromUtf8(name);

    SecurityTexts texts;
    // Each flag lands in exactly one list, so the two are never empty together: nothing denied
    // means no protection, nothing allowed means full protection, and a mix means partial.
    texts.protection = denied.isEmpty() ? "无保护" : allowed.isEmpty() ? "有保护" : "部分保护";
    // Only when both bounds are zero is the period unlimited; otherwise both are formatted as a
    // range.
    if (permission.validStart == 0 && permission.validEnd == 0) {
        texts.validity = "永久有效";
    } else {
        const QString format = "yyyy-MM-dd hh:mm:ss";
        texts.validity = QString("%1-%2").arg(Comm::timestampToString(permission.validStart, false, format),
                                              Comm::timestampToString(permission.validEnd, false, format));
    }
    // The flag is a permission, so the text is reversed: watermark allowed reads as no watermark
    // protection.
    texts.watermark = permission.watermark ? "无" : "有";
    texts.allowed = allowed.isEmpty() ? "无" : allowed.join(", ");
    texts.denied = denied.isEmpty() ? "无" : denied.join(", ");
    return texts;
}

void DocPropertiesDlg::showSecurity(const ofd::DocPermission &permission)
{
    const SecurityTexts texts = securityTexts(permission);
    protectionValue_->setText(texts.protection);
    validityValue_->setText(texts.validity);
    watermarkValue_->setText(texts.watermark);
    allowedValue_->setText(texts.allowed);
    deniedValue_->setText(texts.denied);
}

void DocPropertiesDlg::onSwitchDiscript()
{
    // The index must match the page that initDiscriptCont fills.
    showPage(0);
}

void DocPropertiesDlg::onSwitchSafed()
{
    showPage(1);
}

void DocPropertiesDlg::onSwitchElementData()
{
    showPage(2);
}

void DocPropertiesDlg::onSave()
{
    // The dialog only shows the document's data; what was typed is not written back.
}
