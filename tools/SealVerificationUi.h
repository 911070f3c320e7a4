#pragma once

// Installs the seal check's widgets where the document workspace asks for them: the seal status bar of each
// document holder. The program calls this once at start.
void installSealVerificationUi();
