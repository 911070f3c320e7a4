#pragma once
// The update library's functions as the update manager reaches them. The manager calls the library only
// through this table, so that a test can wrap each function (to see which thread is inside the library, and
// when) and put the library's own functions back.
namespace business::update {

struct UpdateLibrary {
    int (*createSubject)(const wchar_t *url, int decrypt);
    void (*setInstallTimer)(unsigned long seconds);
    void (*appendVersion)(const wchar_t *version);
    void (*appendSpreader)(const wchar_t *spreader);
    int (*isNeedToBeUpdated)(bool *silent);
    wchar_t *(*getUpLogString)();
    wchar_t *(*getNewVersionString)();
    void (*freeUpString)(wchar_t *text);
    void (*setUpdateWndOnFinish)(void (*finish)());
    void (*setDownExeFile)(unsigned long (*progress)(double total, double received), int reserved);

    // libhovrel's exports.
    static UpdateLibrary exports();
};

}  // namespace business::update
