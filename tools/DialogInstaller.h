#pragma once
// Installs the document dialogs behind the workspace's dialog hooks (workspace/DialogHooks.h): each call
// builds its dialog on the stack over the given parent, runs it modally and destroys it. The program calls
// it once at start.
namespace tools {

void installDialogHooks();

}  // namespace tools
