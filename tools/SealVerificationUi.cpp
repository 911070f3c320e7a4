/*
 * Registers with StampTipsMaker a function that builds a DocStampTipsWidget under the given
 * parent.
 */
#include "SealVerificationUi.h"

#include "DocStampTipsWidget.h"
#include "StampTipsFactory.h"

void installSealVerificationUi()
{
    StampTipsMaker::install([](QWidget *parent) -> QWidget * { return new DocStampTipsWidget(parent); });
}
