#pragma once
// Ending a worker thread without waiting for it, for owners that go while their worker may be inside an
// engine operation that takes its time to stop (a tab closing, the program quitting).

class QObject;
class QThread;

// The running `thread` and its `worker` (which lives on it, without a parent) end on their own: the worker
// is deleted on the thread once what it does and what was queued to it before is done, then the thread
// stops, and its object is deleted on the caller's thread. The caller no longer owns either and disconnects
// the worker's signals first. Returns at once.
void endWorkerThreadLater(QThread *thread, QObject *worker);
