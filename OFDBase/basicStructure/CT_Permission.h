#pragma once
// What a document root says its reader may do. A default permission grants everything: every right true,
// printing without a limit on copies (-1), and a validity period of 0 to 0 (no limit).

#include "basicStructure/CT_Base.h"

namespace ofd {

struct PrintPermission {
    bool Printable = true;
    int Copies = -1;  // -1: no limit
};

struct PermissionValidPeriod {
    long long StartDate = 0;  // seconds since the epoch; 0: no limit
    long long EndDate = 0;
};

class CT_Permission : public CT_Base {
public:
    CT_Permission() = default;

    void setEdit(bool allowed) { Edit = allowed; }
    bool getEdit() const { return Edit; }
    void setAnnot(bool allowed) { Annot = allowed; }
    bool getAnnot() const { return Annot; }
    void setExport(bool allowed) { Export = allowed; }
    bool getExport() const { return Export; }
    void setSignature(bool allowed) { Signature = allowed; }
    bool getSignature() const { return Signature; }
    void setWatermark(bool allowed) { Watermark = allowed; }
    bool getWatermark() const { return Watermark; }
    void setPrintScreen(bool allowed) { PrintScreen = allowed; }
    bool getPrintScreen() const { return PrintScreen; }
    void setPrint(PrintPermission print) { Print = print; }
    PrintPermission getPrint() const { return Print; }
    void setValidPeriod(PermissionValidPeriod period) { ValidPeriod = period; }
    PermissionValidPeriod getValidPeriod() const { return ValidPeriod; }

private:
    bool Edit = true;
    bool Annot = true;
    bool Export = true;
    bool Signature = true;
    bool Watermark = true;
    bool PrintScreen = true;
    PrintPermission Print;
    PermissionValidPeriod ValidPeriod;
};

}  // namespace ofd
