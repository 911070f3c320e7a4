#pragma once

// The kit's style sheets name "Microsoft YaHei", which Linux systems lack; without help fontconfig falls
// back to a face without Chinese glyphs. Maps it, once, to "Noto Sans CJK SC", then "WenQuanYi Micro Hei".
// The program's start-up and the GUI test main call it after the application object exists.
void installKitFontSubstitutions();
