#pragma once

// Registers the program's compiled-in resources (the skins under ":/Skin/", the style sheet under ":/Qss/").
// Resources in a static library are not registered on their own: call this once at start-up, before any
// picture is loaded. Calling it again does no harm.
void initMarvaneResources();
