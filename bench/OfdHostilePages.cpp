// Writes the crafted pages that once kept a page render busy for seconds or minutes, at their full sizes, as OFD
// files into a folder, to time any build on them (ofd_page_hashes --dpi 96 FILE under /usr/bin/time -v):
//
//   build/test/bin/ofd_hostile_pages FOLDER [NAME ...]    (only the pages named, when names are given)
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <QDir>

#include "HostileFixtures.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ofd_hostile_pages FOLDER [NAME ...]\n");
        return 2;
    }
    using namespace marvane::test::hostile;
    const struct {
        const char *name;
        marvane::test::RenderPackage package;
    } pages[] = {
        {"cells_of_50_triangles", cellsOfTriangles(50)},
        {"cells_of_300_triangles", cellsOfTriangles(300)},
        {"nested_averages_6_levels_19_paths", nestedAverages(6, 19)},
        {"patterns_nested_60_deep", nestedPatterns(60)},
        {"line_miter_limit_1e9", longLines(1, "1e9")},
        {"forty_lines_miter_limit_1e6", longLines(40, "1e6")},
        {"line_1e6_mm_wide", wideLine()},
        {"zigzag_3000_segments", zigzag(3000)},
        {"picture_5000px_20_times", onePictureManyTimes(blackPng(5000), 20)},
        {"picture_5000px_100_times", onePictureManyTimes(blackPng(5000), 100)},
        {"zeros_255mb_20_times", onePictureManyTimes(std::string(std::size_t(255) << 20, '\0'), 20)},
        {"drawparams_200000_paths_20000", manyDrawParams(200'000, 20'000)},
        {"drawparams_600_sharing_each_id_of_a_chain_of_32_one_path", sharedDrawParamChain(600, 32, 1)},
        {"drawparams_200_sharing_each_id_of_a_chain_of_32_ten_paths", sharedDrawParamChain(200, 32, 10)},
        // Work inside single painter calls: antialiased rasterising of outlines many edges cross on every row.
        {"filled_zigzag_100", filledZigzag(100)},
        {"filled_zigzag_200", filledZigzag(200)},
        {"filled_zigzag_500", filledZigzag(500)},
        {"filled_zigzag_1000", filledZigzag(1000)},
        {"stroked_zigzag_100_1mm", strokedZigzag(100, 1)},
        {"stroked_zigzag_500_1mm", strokedZigzag(500, 1)},
        {"pattern_over_zigzag_200", patternOverZigzag(200, 0)},
        {"pattern_over_zigzag_200_clip_40", patternOverZigzag(200, 40)},
        {"pattern_over_zigzag_200_clip_2000", patternOverZigzag(200, 2000)},
        {"ten_paths_under_zigzag_clips_90", pathsUnderZigzagClips(10, 90)},
        {"composite_clip_20000_segments_over_20000_paths", compositeClipOverPaths(20'000, 20'000)},
        {"composite_clip_200_segments_over_20000_paths", compositeClipOverPaths(200, 20'000)},
        {"axial_shadings_400_rectangles", shadedShapes(400, false)},
        {"radial_shadings_400_circles", shadedShapes(400, true)},
        {"path_data_250mb", longPathData((std::size_t(250) << 20) / 12)},
        // Calls whose cost lies in what Qt makes of them: miter spikes, dashes with their caps, pictures turned and
        // laid over at an opacity, a large decode reduced.
        {"miter_spikes_1000_subpaths", miterSpikes(1000)},
        {"miter_spikes_30000_packed", packedMiterSpikes(30'000)},
        {"miter_spikes_60000_packed", packedMiterSpikes(60'000)},
        {"dashes_0_13mm_of_26_5mm_lines", denseWideDashes(false)},
        {"dashes_0_13mm_of_26_5mm_lines_round_caps", denseWideDashes(true)},
        {"pictures_500_turned_alpha_128", turnedTranslucentPictures(500)},
        {"picture_5000px_noise_shown_100mm", pictureShownSmaller(noisePng(5000))},
        // Progressive JPEGs shown 1 mm wide: the decoder keeps every block of the whole picture for each scan.
        {"progressive_jpeg_8000px_shown_1mm", onePictureManyTimes(jpegFile(greyStripes(8000, 8000), true), 1)},
        {"progressive_jpeg_16000px_shown_1mm", onePictureManyTimes(jpegFile(greyStripes(16000, 16000), true), 1)},
        // Single lines too dear for one painter call, drawn in runs of segments and dashes: a hairline hatch, a
        // dashed zig-zag and a form's dashed rulings, rings just past and below 3.5 pixels at 300 dpi, and a
        // walk of a million short segments of a wide line, stroked and filled; a scribble in a 3 mm square and over
        // the page, 2,000 circles over one another, 600,000 small arches solid and dashed and 200 curves in
        // round-capped dashes.
        {"hatch_15000_segments_0_08mm", strokedPath(zigzagData(15'000, false, 10, 287), 0.08)},
        {"hatch_15000_segments_0_04mm", strokedPath(zigzagData(15'000, false, 10, 287), 0.04)},
        {"dashed_zigzag_400_0_3mm_dashes_0_5mm", strokedPath(zigzagData(400), 0.3, R"(DashPattern="0.5 0.5")")},
        {"dashed_rulings_300_dashes_1mm", strokedPath(rulingsData(300), 0.2, R"(DashPattern="1 1")")},
        {"rings_400_0_29mm", strokedPath(ringsData(400), 0.29)},
        {"rings_400_0_30mm", strokedPath(ringsData(400), 0.30)},
        {"walk_1000000_segments_0_5mm", strokedPath(walkData(1'000'000), 0.5)},
        {"walk_1000000_segments_filled", strokedPath(walkData(1'000'000), 0.5, R"(Fill="true" Stroke="false")")},
        {"dashed_zigzag_3000_0_3mm_dashes_0_5mm",
         strokedPath(zigzagData(3'000), 0.3, R"(DashPattern="0.5 0.5")")},
        {"rings_400_0_32mm", strokedPath(ringsData(400), 0.32)},
        {"walk_100000_segments_in_3mm_square_0_9mm", strokedPath(squareWalkData(100'000, 3), 0.9)},
        {"circles_2000_stacked_0_25mm", strokedPath(stackedCirclesData(2'000, 40), 0.25)},
        {"arches_600000_0_2mm", strokedPath(archesData(600'000), 0.2)},
        {"arches_600000_0_5mm", strokedPath(archesData(600'000), 0.5)},
        {"arches_600000_0_5mm_dashed", strokedPath(archesData(600'000), 0.5, R"(DashPattern="1 1")")},
        {"star_2001_points_filled_nonzero", filledPath(starData(2'001, 90), "NonZero")},
        {"star_2001_points_filled_even_odd", filledPath(starData(2'001, 90), "Even-Odd")},
        {"scribble_10000_segments_0_9mm", strokedPath(scribbleData(10'000), 0.9)},
        {"scribble_10000_segments_0_95mm", strokedPath(scribbleData(10'000), 0.95)},
        {"curves_200_5mm_round_dashes_0_3mm",
         strokedPath(curvesData(200), 5, R"(Cap="Round" DashPattern="0.3 0.3")")},
        // Glyphs whose cost is their pixels: 2,000 glyphs each covering the page's width; and glyphs whose
        // rasterising alone is dearer than a piece: 20 of a zig-zag of 20,000 points, 60 mm each.
        {"glyphs_2000_250mm", largeGlyphs(2'000, 250)},
        {"glyphs_20_zigzag_20000_points_60mm", zigzagGlyphs(20, 20'000, 60)},
    };
    QDir().mkpath(argv[1]);
    const std::set<std::string> named(argv + 2, argv + argc);
    for (const auto &page : pages) {
        if (!named.empty() && !named.count(page.name))
            continue;
        std::ofstream out(std::string(argv[1]) + "/" + page.name + ".ofd", std::ios::binary);
        out << marvane::test::packageBytes(page.package);
    }
    return 0;
}
