// The block atlas and the block table: paints every 16 px tile of assets/textures/atlas.png
// from seeded hash noise, and writes assets/blocks/uvtable.txt and assets/blocks/README.md
// from the same block list, so tiles and rows never drift apart. Run by hand; outputs committed.
//
//   g++ -std=c++20 -O2 -Wall -Wextra -isystem /usr/include/stb tools/gen_atlas.cpp -o /tmp/gen_atlas
//   /tmp/gen_atlas .          (the argument is the repository root)
//
// Tile (u, v): u = column from the left, v = row counted from the bottom of the image, because
// texture coordinate (0, 0) is the lower-left corner of the atlas. Inside a tile we paint with
// y = 0 at the top, which is how a side face shows it (upright when seen from outside).
// Block ids are positions in the block list below: append new blocks at the end only, saved
// worlds store ids. The painters live in tools/atlas_paint.h.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "atlas_paint.h"

namespace {

using namespace atlas;

// ---------------------------------------------------------------- the block list

struct TileDef {
  // Lookup key: the faces of a BlockDef refer to a tile by this exact string, and main stops with
  // an error when two tiles carry the same name.
  std::string name;
  // Cell in the atlas. Both must lie in 0 to kTiles - 1, and no two tiles may share a pair; main
  // checks both before it paints. The cell depends only on these numbers, not on the position in
  // the list, so tile entries can be reordered without moving a picture.
  int u, v;
  // Called once by main with a value-initialised tile. The "empty" painter does nothing and relies
  // on that start to come out transparent.
  std::function<void(Tile&)> paint;
  // Free text for the tile section of the README; it has no effect on the image or on uvtable.txt.
  std::string looks;
};

// One row of the block table. It holds no id, because the id is the index in the vector that
// Blocks() returns; inserting, removing or moving an entry renumbers all entries after it.
struct BlockDef {
  // Becomes the part after the semicolon in uvtable.txt.
  std::string name;
  // Six tiles, face order -z, +z, top, bottom, +x, -x; all equal writes a two-number row.
  std::array<std::string, 6> faces;
  // Goes into the README only.
  std::string looks;
};

// Gives six equal names, which main detects and shortens to a single pair: All("dirt") ends up as
// "3,0;dirt".
std::array<std::string, 6> All(const std::string& t) { return {t, t, t, t, t, t}; }
// Puts the side tile in slots 0, 1, 4 and 5, and top and bottom in slots 2 and 3, to match the
// face order of BlockDef. main recognises this pattern and lists it in the README as side / top /
// bottom.
std::array<std::string, 6> Column(const std::string& side, const std::string& top, const std::string& bottom) {
  return {side, side, top, bottom, side, side};
}

// Returns the tiles unpainted: each entry carries a painter that main runs after this function has
// returned. Painters must therefore capture local palettes by value, as [=] and [barkOak] do; a
// reference capture would dangle by then. The seed literals feed the noise, so changing one
// repaints its tile.
std::vector<TileDef> Tiles() {
  // Used for both the bark tile and the rim of the rings tile, so the cut end of a log matches its
  // sides. barkBirch does the same for the birch pair.
  const Palette barkOak = Pal({0x3b2716, 0x4a321d, 0x583c24, 0x67482c, 0x765434});
  const Palette barkBirch = Pal({0xcfccc3, 0xdcd9d1, 0xe6e3dc, 0xefede7, 0xf7f6f2});
  const Palette ringsOak = Pal({0x9c7444, 0xa9804c, 0xb68c56, 0xc29961, 0xcca46c});
  const Palette chairWood = Pal({0x7d4f29, 0x8b5a30, 0x996538, 0xa67141, 0xb27d4a});
  const Palette tableWood = Pal({0x4e311b, 0x5a3920, 0x664226, 0x724b2d, 0x7e5534});
  const Palette fenceWood = Pal({0x8a6a45, 0x97774f, 0xa38359, 0xae8f64, 0xb89a70});
  std::vector<TileDef> t = {
      {"empty", 0, 0, [](Tile&) {}, "fully transparent (the empty cell and the box around model blocks)"},
      {"grass_top", 1, 0, [](Tile& x) { GrassTop(x, 11); }, "grass seen from above, several shades and bright blade tips"},
      {"grass_side", 2, 0, [](Tile& x) { CappedSide(x, 12, kGrass, Hex(0x2c5f1b), 3); }, "dirt under a ragged grass fringe"},
      {"dirt", 3, 0, [](Tile& x) { Dirt(x, 13); }, "brown earth with pebbles and crumbs"},
      {"sand", 4, 0, [](Tile& x) { Sand(x, 14); }, "pale fine sand with a few grains"},
      {"snow_top", 5, 0, [](Tile& x) { SnowTop(x, 15); }, "blue-white snow with sparkles"},
      {"snow_side", 6, 0, [](Tile& x) { CappedSide(x, 16, kSnow, Hex(0xc6d3e0), 4); }, "dirt under a snow cap"},
      {"water", 7, 0, [](Tile& x) { Water(x, 17); }, "semi-transparent blue with wave crests and glints"},
      {"bark", 8, 0, [barkOak](Tile& x) { Bark(x, 18, barkOak, false); }, "dark oak bark with vertical ridges"},
      {"rings", 9, 0, [=](Tile& x) { Rings(x, 19, ringsOak, barkOak); }, "cut oak log: growth rings in a bark rim"},
      {"leaves", 10, 0, [](Tile& x) { Leaves(x, 20, Pal({0x17471b, 0x1f5a22, 0x286d2a, 0x337f33, 0x43923e})); }, "oak leaves, clusters with see-through holes"},
      {"leaves_2", 11, 0, [](Tile& x) { Leaves(x, 21, Pal({0x4d7a20, 0x5e8e29, 0x70a233, 0x84b541, 0x9ac751})); }, "light birch leaves with holes"},
      {"leaves_3", 12, 0, [](Tile& x) { Leaves(x, 22, Pal({0x872c14, 0xa3401a, 0xbf5720, 0xd6742a, 0xe89838})); }, "autumn leaves, red to orange, with holes"},
      {"plant_1", 13, 0, Poppies, "two red poppies on green stems"},
      {"plant_2", 14, 0, Dandelions, "three yellow dandelions"},
      {"plant_3", 15, 0, [](Tile& x) { Tuft(x, 23); }, "a tuft of tall grass blades"},
      {"plant_4", 0, 1, Cornflowers, "blue and violet cornflowers"},
      {"window", 1, 1, Window1, "white-painted frame around clear glass with glints"},
      {"window_2", 2, 1, Window2, "dark wooden frame with a cross, four clear panes"},
      {"icon_chair", 3, 1, [](Tile& x) {
         // Sixteen strings of sixteen characters, one character per texel, top row first. The
         // legend turns each letter into a colour.
         Picture(x, {"................", "..........oo....", ".........olwo...", ".........owdo...",
                     ".........owdo...", ".........owdo...", ".........owdo...", "..ooooooooowdo..",
                     ".ollllllllllwo..", ".owwwwwwwwwwdo..", "..oddoooooodo...", "..owdo....owo...",
                     "..owdo....owo...", "..owdo....owo...", "..owdo....owo...", "..oooo....ooo..."}, kWoodLegend);
       }, "inventory picture of a chair"},
      {"icon_table", 4, 1, [](Tile& x) {
         Picture(x, {"................", "................", "................", "................",
                     ".oooooooooooooo.", "olllllllllllllwo", "owwwwwwwwwwwwwdo", ".oddooooooooddo.",
                     ".owdo......owdo.", ".owdo......owdo.", ".owdo......owdo.", ".owdo......owdo.",
                     ".owdo......owdo.", ".owdo......owdo.", ".owdo......owdo.", ".oooo......oooo."}, kWoodLegend);
       }, "inventory picture of a table"},
      {"icon_fence", 5, 1, [](Tile& x) {
         Picture(x, {"................", "..oo.......oo...", ".olwo.....olwo..", ".owdo.....owdo..",
                     ".owdooooooowdo..", ".owllllllllwdo..", ".owddddddddwdo..", ".owdooooooowdo..",
                     ".owdo.....owdo..", ".owdooooooowdo..", ".owllllllllwdo..", ".owddddddddwdo..",
                     ".owdooooooowdo..", ".owdo.....owdo..", ".owdo.....owdo..", ".oooo.....oooo.."}, kWoodLegend);
       }, "inventory picture of a fence segment"},
      {"icon_books", 6, 1, [](Tile& x) {
         // Uses the same legend as the furniture pictures, but with the extra letters G, g, R, r,
         // B, b, p and q, so kWoodLegend has to keep entries for those as well.
         Picture(x, {"................", "................", "................", "................",
                     "....ooooooooo...", "...oGGGGGGGGpo..", "...ogggggggqpo..", "..oooooooooooo..",
                     ".oRRRRRRRRRRRpo.", ".orrrrrrrrrrqpo.", ".oooooooooooooo.", "..oBBBBBBBBBpo..",
                     "..obbbbbbbbbqpo.", "..obbbbbbbbbqpo.", "..oooooooooooo..", "................"}, kWoodLegend);
       }, "inventory picture of a stack of books"},
      {"wood_chair", 7, 1, [=](Tile& x) { FurnitureWood(x, 24, chairWood); }, "smooth warm oak of the chair model"},
      {"wood_table", 8, 1, [=](Tile& x) { FurnitureWood(x, 25, tableWood); }, "dark walnut of the table model"},
      {"wood_fence", 9, 1, [=](Tile& x) { FurnitureWood(x, 26, fenceWood); }, "weathered light wood of the fence model"},
      {"book_red", 10, 1, [](Tile& x) { Wool(x, 27, Hex(0x9a2e28)); }, "red book cover (cloth)"},
      {"book_blue", 11, 1, [](Tile& x) { Wool(x, 28, Hex(0x2e5596)); }, "blue book cover (cloth)"},
      {"book_green", 12, 1, [](Tile& x) { Wool(x, 29, Hex(0x2f6e3d)); }, "green book cover (cloth)"},
      {"book_pages", 13, 1, [](Tile& x) {
         // Even rows get the lighter cream and odd rows the darker one, so row 0 is light and row
         // 15 dark. The stripes then keep alternating where two copies of the tile meet
         // vertically.
         for (int y = 0; y < kTile; ++y)
           for (int i = 0; i < kTile; ++i) x.at(i, y) = y % 2 ? Hex(0xe9dfc6) : Hex(0xf6efdd);
       }, "page edges of a book: cream lines"},
      {"stone", 0, 2, [](Tile& x) { Stone(x, 30); }, "grey stone with hairline cracks"},
      {"cobblestone", 1, 2, [](Tile& x) { Cobble(x, 31, 3, kStone, Hex(0x4b4b4b), 0.9f); }, "rounded grey stones in dark mortar"},
      {"mossy_cobblestone", 2, 2, [](Tile& x) {
         // Same settings as the plain cobblestone tile apart from the seed, 32 instead of 31, so
         // the two tiles share a style without being copies of each other.
         Cobble(x, 32, 3, kStone, Hex(0x4b4b4b), 0.9f);
         // Moss goes over the finished stones, so this pass has to follow Cobble. Noise from seed
         // 33 decides where moss grows: a texel changes only when its value exceeds 0.55, and the
         // others keep their stone colour. Seed 34 separately picks the shade of green.
         for (int y = 0; y < kTile; ++y)
           for (int i = 0; i < kTile; ++i)
             if (Fbm(i, y, 33) > 0.55f) x.at(i, y) = Pick(kGrass, Rnd(i, y, 34) * 0.7f);
       }, "cobblestone overgrown with moss"},
      {"bricks", 3, 2, [](Tile& x) { Bricks(x, 35, 4, 8, Pal({0x8a3626, 0x983e2c, 0xa54632, 0xb04f39, 0xbb5941}), Hex(0xb9afa2), false); }, "red clay bricks in light mortar"},
      {"stone_bricks", 4, 2, [](Tile& x) { Bricks(x, 36, 8, 8, kStone, Hex(0x555555), true); }, "large bevelled grey stone blocks"},
      {"planks_oak", 5, 2, [](Tile& x) { Planks(x, 37, kOak, Hex(0x5e3d1f)); }, "oak floorboards with staggered joints"},
      {"planks_birch", 6, 2, [](Tile& x) { Planks(x, 38, kBirch, Hex(0x9e8a5e)); }, "pale birch floorboards"},
      {"birch_bark", 7, 2, [=](Tile& x) { Bark(x, 39, barkBirch, true); }, "white birch bark with black marks"},
      {"birch_rings", 8, 2, [=](Tile& x) { Rings(x, 40, kBirch, barkBirch); }, "cut birch log: pale rings in a white rim"},
      {"glass", 9, 2, [](Tile& x) { FrostedGlass(x, 41); }, "frosted glass: light, milky, solid"},
      {"lamp", 10, 2, Lamp, "glowing warm light behind an iron cross"},
      {"gravel", 11, 2, [](Tile& x) { Gravel(x, 42); }, "loose grey and brown pebbles"},
      {"clay", 12, 2, [](Tile& x) { Noisy(x, Pal({0x949dab, 0x9ca5b2, 0xa3acb9, 0xaab3c0}), 43, 0.35f); }, "smooth blue-grey clay"},
      {"sandstone_top", 13, 2, [](Tile& x) { Sandstone(x, 44, true); }, "sandstone slab seen from above"},
      {"sandstone_side", 14, 2, [](Tile& x) { Sandstone(x, 45, false); }, "layered sandstone"},
      {"roof_tiles", 15, 2, [](Tile& x) { RoofTiles(x, 46); }, "overlapping terracotta roof tiles"},
      {"coal_ore", 0, 3, [](Tile& x) { Ore(x, 47, Hex(0x262626), Hex(0x4a4a4a), Hex(0x141414)); }, "stone with black coal lumps"},
      {"iron_ore", 1, 3, [](Tile& x) { Ore(x, 48, Hex(0xd4a889), Hex(0xeccab0), Hex(0x8f6a54)); }, "stone with rusty tan flecks"},
      {"gold_ore", 2, 3, [](Tile& x) { Ore(x, 49, Hex(0xf2cf3f), Hex(0xfff3a0), Hex(0xa9801b)); }, "stone with gold nuggets"},
      {"crystal_ore", 3, 3, [](Tile& x) { Ore(x, 50, Hex(0x4fd8e0), Hex(0xc8fbff), Hex(0x1f8c98)); }, "stone with cyan crystals"},
      {"bookshelf", 4, 3, [](Tile& x) { Bookshelf(x, 51); }, "two shelves of coloured book spines in an oak case"},
      {"marble", 5, 3, [](Tile& x) { Marble(x, 52); }, "white marble with grey veins"},
      {"ice", 6, 3, [](Tile& x) { Ice(x, 53); }, "blue ice with white cracks"},
  };
  // The order sets the columns of row 4: white is in column 0 and pink in column 11. Blocks()
  // repeats these names in its own loop, and a name present there but not here makes main stop
  // with an unknown tile.
  const std::pair<const char*, uint32_t> wool[] = {
      {"white", 0xe9ecec}, {"gray", 0x6f7477}, {"black", 0x25262b}, {"red", 0xb02e26},
      {"orange", 0xe8741c}, {"yellow", 0xf4c927}, {"lime", 0x7cc11f}, {"green", 0x4e6b22},
      {"cyan", 0x179ba0}, {"blue", 0x35399d}, {"purple", 0x7b2bad}, {"pink", 0xee8bb0}};
  // Serves as both the column and the seed offset, so moving a colour in the list also changes its
  // knit pattern.
  int i = 0;
  for (auto& [n, rgb] : wool) {
    // Colour and seed are copied into locals that the painter captures by value. It runs long
    // after this loop, when i has moved on and the wool array no longer exists.
    uint32_t c = rgb;
    int seed = 60 + i;
    t.push_back({std::string("wool_") + n, i, 4, [c, seed](Tile& x) { Wool(x, seed, Hex(c)); },
                 std::string(n) + " wool cloth with a knit texture"});
    ++i;
  }
  // Row 5: what the object, NPC and vehicle models are painted with (no blocks use them).
  auto face = [](Tile& x, const Palette& skin, int seed, Rgba eyes, Rgba mouth) {
    // The skin goes down first because the eyes and mouth are drawn over it; in the reverse order
    // the noise would cover them.
    Noisy(x, skin, seed, 0.25f);
    // Two eyes of 2 x 2 texels, in columns 4-5 and 10-11. They mirror each other about the middle
    // of the 16-texel tile: 4 pairs with 11, and 5 with 10.
    for (int y = 6; y <= 7; ++y)
      for (int e : {4, 5, 10, 11}) Put(x, e, y, eyes);
    // Four texels on row 11, columns 6 to 9, centred between the eyes.
    for (int m = 6; m <= 9; ++m) Put(x, m, 11, mouth);
  };
  // Each palette paints both the plain skin tile and the face tile of that tone, so a change here
  // keeps the two matching.
  const Palette light = Pal({0xe8b896, 0xedc19f, 0xf1c9a8}), tan = Pal({0xc08a5e, 0xc99466, 0xd19d6f}),
                dark = Pal({0x6e4a31, 0x775137, 0x7f583d});
  // These painters copy the palettes and the face helper through [=], for the same lifetime reason
  // as the block tiles.
  const std::vector<TileDef> objects = {
      {"skin_light", 0, 5, [=](Tile& x) { Noisy(x, light, 70, 0.25f); }, "light skin"},
      {"skin_tan", 1, 5, [=](Tile& x) { Noisy(x, tan, 71, 0.25f); }, "tanned skin"},
      {"skin_dark", 2, 5, [=](Tile& x) { Noisy(x, dark, 72, 0.25f); }, "dark skin"},
      {"face_light", 3, 5, [=](Tile& x) { face(x, light, 73, Hex(0x2a1d14), Hex(0xa35a4a)); }, "a face on light skin"},
      {"face_tan", 4, 5, [=](Tile& x) { face(x, tan, 74, Hex(0x1d140e), Hex(0x8a4634)); }, "a face on tanned skin"},
      {"face_dark", 5, 5, [=](Tile& x) { face(x, dark, 75, Hex(0x120c08), Hex(0x4a2a20)); }, "a face on dark skin"},
      {"hair_brown", 6, 5, [](Tile& x) { Noisy(x, Pal({0x4a2e18, 0x563620, 0x633f26}), 76); }, "brown hair"},
      {"hair_blond", 7, 5, [](Tile& x) { Noisy(x, Pal({0xc9a24a, 0xd6b058, 0xe2bf68}), 77); }, "blond hair"},
      {"denim", 8, 5, [](Tile& x) { Wool(x, 78, Hex(0x3b5578)); }, "blue denim"},
      {"rubber", 9, 5, [](Tile& x) {
         // The grooves are drawn over the noise, on rows 0, 4, 8 and 12. Four divides the tile
         // height of 16, so the spacing carries on unbroken from one tile to the next.
         Noisy(x, Pal({0x1c1c1e, 0x232326, 0x2a2a2e}), 79, 0.3f);
         for (int y = 0; y < kTile; y += 4)
           for (int i = 0; i < kTile; ++i) Put(x, i, y, Hex(0x111113));
       }, "black tyre rubber with tread grooves"},
      {"steel", 10, 5, [](Tile& x) { Noisy(x, Pal({0x8d939a, 0x979da4, 0xa2a8ae, 0xadb2b8}), 80, 0.3f); }, "brushed grey steel"},
      {"paint_red", 11, 5, [](Tile& x) {
         Noisy(x, Pal({0xa8241c, 0xb42a20, 0xbf3125}), 81, 0.2f);
         // Four rivets at (2, 2), (2, 13), (13, 2) and (13, 13), each two texels in from its
         // nearest edges, since 2 + 13 = 15, the last index.
         for (int c : {2, 13}) Put(x, c, 2, Hex(0x6e1812)), Put(x, c, 13, Hex(0x6e1812));
       }, "red painted metal with rivets"},
      {"terracotta", 12, 5, [](Tile& x) { Noisy(x, Pal({0xa8552f, 0xb35e35, 0xbe683c, 0xc87344}), 82, 0.35f); }, "terracotta of a plant pot"},
      {"potting_soil", 13, 5, [](Tile& x) { Noisy(x, Pal({0x2e1f14, 0x3a281a, 0x463120}), 83, 0.6f); }, "dark soil in a pot"},
  };
  // Position in the combined list affects only the order of the README's tile table and which
  // entry an error message names; the cells come from u and v.
  t.insert(t.end(), objects.begin(), objects.end());
  return t;
}

// Faces are given as tile names, and nothing is resolved here: main looks each name up and fails
// on an unknown one. Several blocks may use the same tile, as grass and dirt_top do with all of
// theirs.
std::vector<BlockDef> Blocks() {
  std::vector<BlockDef> b = {
      {"empty", All("empty"), "the empty cell"},
      {"grass", Column("grass_side", "grass_top", "dirt"), "grass block (terrain top before it is finished)"},
      {"dirt_top", Column("grass_side", "grass_top", "dirt"), "grass block: grass on top, grass fringe on the sides, dirt below"},
      {"dirt", All("dirt"), "dirt"},
      {"sand", All("sand"), "sand"},
      {"snow", Column("snow_side", "snow_top", "dirt"), "snow-covered ground"},
      {"water", All("water"), "water (only its top surface is drawn)"},
      {"trunk", Column("bark", "rings", "rings"), "oak trunk: bark sides, rings on top and bottom"},
      {"leaves", All("leaves"), "oak leaves (see-through)"},
      {"leaves_2", All("leaves_2"), "birch leaves (see-through)"},
      {"leaves_3", All("leaves_3"), "autumn leaves (see-through)"},
      {"window", All("window"), "window with a white frame (see-through)"},
      {"window_2", All("window_2"), "window with a wooden cross frame (see-through)"},
      {"plant_1", All("plant_1"), "red poppies (crossed planes)"},
      {"plant_2", All("plant_2"), "yellow dandelions (crossed planes)"},
      {"plant_3", All("plant_3"), "tall grass tuft (crossed planes)"},
      {"plant_4", All("plant_4"), "cornflowers (crossed planes)"},
      // Model blocks: pair 1 is the inventory picture; the model meshes paint the other tiles.
      {"chair", {"icon_chair", "wood_chair", "wood_chair", "wood_chair", "wood_chair", "wood_chair"}, "chair model"},
      {"table", {"icon_table", "wood_table", "wood_table", "wood_table", "wood_table", "wood_table"}, "table model"},
      {"fence", {"icon_fence", "wood_fence", "wood_fence", "wood_fence", "wood_fence", "wood_fence"}, "fence model"},
      {"books", {"icon_books", "book_red", "book_blue", "book_green", "book_pages", "wood_table"}, "stack of books model"},
      {"stone", All("stone"), "stone"},
      {"cobblestone", All("cobblestone"), "cobblestone"},
      {"mossy_cobblestone", All("mossy_cobblestone"), "mossy cobblestone"},
      {"bricks", All("bricks"), "red bricks"},
      {"stone_bricks", All("stone_bricks"), "stone bricks"},
      {"planks_oak", All("planks_oak"), "oak planks"},
      {"planks_birch", All("planks_birch"), "birch planks"},
      {"trunk_birch", Column("birch_bark", "birch_rings", "birch_rings"), "birch trunk"},
      {"glass", All("glass"), "frosted glass (solid; use window or window_2 to see through)"},
      {"lamp", All("lamp"), "lamp"},
      {"gravel", All("gravel"), "gravel"},
      {"clay", All("clay"), "clay"},
      {"sandstone", Column("sandstone_side", "sandstone_top", "sandstone_top"), "sandstone"},
      {"roof_tiles", All("roof_tiles"), "terracotta roof tiles"},
      {"coal_ore", All("coal_ore"), "coal ore"},
      {"iron_ore", All("iron_ore"), "iron ore"},
      {"gold_ore", All("gold_ore"), "gold ore"},
      {"crystal_ore", All("crystal_ore"), "crystal ore"},
      {"bookshelf", Column("bookshelf", "planks_oak", "planks_oak"), "bookshelf: books on the sides, oak planks top and bottom"},
      {"marble", All("marble"), "marble"},
      {"ice", All("ice"), "ice"},
  };
  // The wool blocks follow the braced list, so they take ids 42 (wool_white) to 53 (wool_pink)
  // after ice at 41. An entry added to the end of the braced list would therefore shift every wool
  // id; a new block has to be pushed after this loop. The colour order here fixes ids too.
  for (const char* c : {"white", "gray", "black", "red", "orange", "yellow", "lime", "green", "cyan", "blue", "purple", "pink"})
    b.push_back({std::string("wool_") + c, All(std::string("wool_") + c), std::string(c) + " wool"});
  return b;
}

uint8_t Byte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Works in three stages: check, paint and copy the tiles into one image; write the PNG; then
// resolve the blocks and write the two text files. The exit code is 1 for a bad list or an
// unwritable PNG.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Without an argument the current directory is taken as the repository root.
  fs::path root = argc > 1 ? argv[1] : ".";
  // Four bytes per pixel, RGBA, all zero, so cells that no tile claims stay fully transparent.
  std::vector<uint8_t> img(kSize * kSize * 4, 0);
  // Tile name to (u, v). It fills up during the tile loop, where it exposes repeated names and
  // cells, and later translates the face names of the blocks.
  std::map<std::string, std::pair<int, int>> where;
  std::vector<TileDef> tiles = Tiles();
  for (const TileDef& d : tiles) {
    // Must come before the copy below: the range test is what keeps the pixel index inside img.
    if (where.count(d.name) || d.u < 0 || d.u >= kTiles || d.v < 0 || d.v >= kTiles) {
      std::fprintf(stderr, "bad or repeated tile %s\n", d.name.c_str());
      return 1;
    }
    // Looks only at tiles accepted earlier. The current one is entered afterwards, otherwise it
    // would clash with itself.
    for (auto& [n, uv] : where)
      if (uv == std::make_pair(d.u, d.v)) {
        std::fprintf(stderr, "tiles %s and %s share a cell\n", n.c_str(), d.name.c_str());
        return 1;
      }
    where[d.name] = {d.u, d.v};
    // A fresh tile for each entry, so nothing carries over from the tile painted before.
    Tile t{};
    d.paint(t);
    // Converts a row counted from the bottom into a pixel row counted from the top. With 16 tiles
    // of 16 px, v = 0 gives y0 = 240, the lowest strip, and v = 5 gives 160. Only the cell
    // position is flipped; inside the tile, y still runs downwards.
    int x0 = d.u * kTile, y0 = (kTiles - 1 - d.v) * kTile;  // rows from the bottom
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        // The array is indexed row first, px[y][x], while the painters' at(x, y) takes the column
        // first.
        const Rgba& c = t.px[y][x];
        // Pixel offset times four channels. For grass_top at (1, 0) in a 256 px wide atlas, texel
        // (0, 0) lands on pixel row 240, column 16, which is byte (240 * 256 + 16) * 4 = 245824.
        uint8_t* p = &img[((y0 + y) * kSize + x0 + x) * 4];
        p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        // Gives every fully transparent pixel the same black, whatever colour the painter left
        // there. The test uses the rounded alpha, so 0.4 counts as transparent too.
        if (p[3] == 0) p[0] = p[1] = p[2] = 0;
      }
  }
  // Existing directories are fine; if one cannot be created, this overload throws, which ends the
  // program before anything is written.
  fs::create_directories(root / "assets/textures");
  fs::create_directories(root / "assets/blocks");
  std::string png = (root / "assets/textures/atlas.png").string();
  // The last argument is the row stride in bytes, with no padding. The function returns 0 on
  // failure. Row 0 of img becomes the top row of the picture, which is why the flip was done while
  // copying.
  if (!stbi_write_png(png.c_str(), kSize, kSize, 4, img.data(), kSize * 4)) {
    std::fprintf(stderr, "cannot write %s\n", png.c_str());
    return 1;
  }

  // Both texts are built completely in memory, so a block with an unknown tile ends the run before
  // either text file is opened.
  std::vector<BlockDef> blocks = Blocks();
  std::string table, readme;
  readme +=
      "# Block table\n\n"
      "`uvtable.txt` is the block catalogue the game reads at start: one block per line,\n"
      "`tiles;name`, where tiles is either two numbers (one atlas tile on every face) or twelve\n"
      "(a tile for each face in the order -z, +z, top, bottom, +x, -x). A tile is (column, row)\n"
      "of `../textures/atlas.png`, 16 x 16 tiles of 16 px, row 0 at the BOTTOM of the image.\n"
      "The line number, counted from 0, is the block id stored in saved worlds: add new blocks\n"
      "at the end only. Line endings are LF. Both files are written by `tools/gen_atlas.cpp`;\n"
      "edit the lists there and run it again rather than editing them by hand.\n\n"
      "Model blocks (chair, table, fence, books) are drawn from their model meshes, not from\n"
      "their row: the row's first tile is the picture the inventory shows, the other tiles are\n"
      "the ones their model meshes paint.\n\n"
      "| id | name | tiles (side / top / bottom when they differ) | looks like |\n|---|---|---|---|\n";
  // The loop index is the block id. Each pass adds exactly one line to the table, which keeps line
  // numbers and ids equal.
  for (size_t id = 0; id < blocks.size(); ++id) {
    const BlockDef& b = blocks[id];
    std::string row;
    // Comparing names is enough to compare cells, since the tile loop has ruled out two names for
    // one cell.
    bool same = std::all_of(b.faces.begin(), b.faces.end(), [&](const std::string& f) { return f == b.faces[0]; });
    // One pair when all faces agree, otherwise six. Dirt gives "3,0", while snow gives
    // "6,0,6,0,5,0,3,0,6,0,6,0": side, side, top, bottom, side, side.
    for (size_t k = 0; k < (same ? 1u : 6u); ++k) {
      // Uses find because operator[] would quietly add a misspelt name as (0, 0), the cell of the
      // empty tile.
      auto it = where.find(b.faces[k]);
      if (it == where.end()) {
        std::fprintf(stderr, "block %s uses unknown tile %s\n", b.name.c_str(), b.faces[k].c_str());
        return 1;
      }
      row += (k ? "," : "") + std::to_string(it->second.first) + "," + std::to_string(it->second.second);
    }
    table += row + ";" + b.name + "\n";
    std::string faces;
    // Three forms: one name for a uniform block, side / top / bottom when the four side faces
    // agree, and otherwise all six in face order. The model blocks take the last form because
    // their first face is the inventory picture.
    if (same) faces = b.faces[0];
    else if (b.faces[0] == b.faces[1] && b.faces[0] == b.faces[4] && b.faces[0] == b.faces[5])
      faces = b.faces[0] + " / " + b.faces[2] + " / " + b.faces[3];
    else
      for (size_t k = 0; k < 6; ++k) faces += (k ? ", " : "") + b.faces[k];
    // A vertical bar inside a name or description would split the Markdown table cell, so the
    // lists above must not contain one.
    readme += "| " + std::to_string(id) + " | " + b.name + " | " + faces + " | " + b.looks + " |\n";
  }
  readme += "\n## Atlas tiles\n\n| tile (column, row) | name | looks like |\n|---|---|---|\n";
  // Lists every tile, including those that no block uses, such as the skin and steel tiles of row
  // 5.
  for (const TileDef& d : tiles)
    readme += "| (" + std::to_string(d.u) + ", " + std::to_string(d.v) + ") | " + d.name + " | " + d.looks + " |\n";
  // Binary mode keeps the line endings as LF on platforms that would otherwise translate them. The
  // stream is a temporary, so the file is flushed and closed at the end of the statement.
  std::ofstream(root / "assets/blocks/uvtable.txt", std::ios::binary) << table;
  std::ofstream(root / "assets/blocks/README.md", std::ios::binary) << readme;
  std::printf("wrote %s, %zu tiles, %zu blocks\n", png.c_str(), tiles.size(), blocks.size());
  return 0;
}
