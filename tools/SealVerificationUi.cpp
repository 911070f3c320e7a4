#include "SealVerificationUi.h"

#include "DocStampTipsWidget.h"
#include "StampTipsFactory.h"

void installSealVerificationUi()
{
    setStampTipsFactory([](QWidget *parent) -> QWidget * { return new DocStampTipsWidget(parent); });
}
