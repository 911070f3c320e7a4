#pragma once
// How the seal interface shows the outcome of a check, from one table: its words, its colour and its icon.
// The seal bar shows a document's outcome; the details dialog heads each seal's page with that seal's verdict.

#include <QString>

#include "SealVerdict.h"
#include "StampVerifyResult.h"

struct SealLook {
    QString words;
    QString colour;  // "#rrggbb"
    QString icon;    // SVG resource path
};

// A document's outcome: its name (what StampVerifyManager::resultToString says), and the seal bar's background
// colour and 16-pixel icon. Every outcome but "no signature" and "verified" looks like a failure.
SealLook sealLook(StampVerifyResult outcome);

// One seal's verdict (a signature's, when `signature`): the headline of its details page, the headline's
// colour and the page's 48-pixel icon. Every verdict but Verified, named or not, looks like a failure.
SealLook sealLook(ofd::SealVerdict verdict, bool signature);
