#pragma once
// The threads that read a document's pages in the background (their sizes, their text). Nothing waits for one
// while it runs: each holds its document one page at a time and ends within a page once the document closes.
// But none may outlive the application object, whose end takes Qt, the engines and their fonts down under it:
// as the application object goes it waits for them, as it waits for its thread pool, and a program that ends
// its engines earlier waits for them first.

#include <chrono>
#include <functional>

namespace BackgroundReaders {

// Runs work on a thread of its own.
void start(std::function<void()> work);
// Waits until no reader runs, or the backstop has passed: true when none runs.
bool waitUntilNoneRun(std::chrono::milliseconds backstop);

}  // namespace BackgroundReaders
