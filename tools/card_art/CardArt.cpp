#include "CardArt.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFont = R"(font-family="DejaVu Sans" font-weight="bold")";

// The look of one front: card body, edge, the four suits' colours, the court frames'
// tints and the corner index's font size and pip (large print reads from across a table).
struct FrontStyle {
    std::string_view number;
    std::string_view body;
    std::string_view edge;
    std::array<std::string_view, 4> suit;
    std::array<std::string_view, 2> court_tint;  // dark suits, red suits
    double corner_font;
    double corner_pip;
};

constexpr std::array<FrontStyle, 6> kFronts = {{
    {"012", "#ffffff", "#c3c7cf", {"#1b1d22", "#c8102e", "#1b1d22", "#c8102e"}, {"#eef0f4", "#fcebee"}, 100, 66},
    // large print
    {"013", "#ffffff", "#aeb4bf", {"#111317", "#c20e2b", "#111317", "#c20e2b"}, {"#eef0f4", "#fcebee"}, 112, 72},
    // four colours: each suit its own
    {"014", "#ffffff", "#c3c7cf", {"#1b1d22", "#c8102e", "#15803d", "#1d5fc4"}, {"#eef0f4", "#fcebee"}, 100, 66},
    // sea glass
    {"015", "#eaf6f2", "#7fb8ad", {"#16403c", "#c43c2c", "#16403c", "#c43c2c"}, {"#d6ede7", "#f6e0dc"}, 100, 66},
    // night reef: light ink on a deep blue card, its edge light so it stands off a dark table
    {"016", "#17223b", "#9db8e6", {"#e9f0fb", "#ff8a99", "#e9f0fb", "#ff8a99"}, {"#22335a", "#3a2440"}, 100, 66},
    // coral
    {"017", "#fff3ea", "#eea487", {"#2b2d42", "#e0482a", "#2b2d42", "#e0482a"}, {"#fde4d7", "#fbd7cc"}, 100, 66},
}};

// One back: the field, its pattern's colour, and the pattern.
enum class Pattern { Lattice, Rings, Kelp, Stars };
struct BackStyle {
    std::string_view number;
    std::string_view field;
    std::string_view ink;
    Pattern pattern;
};

constexpr std::array<BackStyle, 4> kBacks = {{
    {"001", "#1c2f5e", "#4a68a8", Pattern::Lattice},
    {"002", "#b8432a", "#f08a6c", Pattern::Rings},   // coral
    {"003", "#1d5037", "#5fae76", Pattern::Kelp},    // kelp
    {"004", "#1b4f7a", "#f3b24a", Pattern::Stars},  // starfish
}};

const FrontStyle& Front(std::string_view number) {
    for (const auto& f : kFronts)
        if (f.number == number) return f;
    return kFronts[0];
}

// Suit outlines in a 100x100 box centred on the origin; a pip of size d is drawn at scale d / 100.
constexpr std::array<std::string_view, 4> kSuitShapes = {
    // spades
    R"(<path d="M0,-48 C-6,-34 -50,-14 -50,12 C-50,30 -36,38 -24,38 C-14,38 -7,33 -4,26 )"
    R"(C-5,38 -10,45 -20,50 L20,50 C10,45 5,38 4,26 C7,33 14,38 24,38 C36,38 50,30 50,12 )"
    R"(C50,-14 6,-34 0,-48 Z"/>)",
    // hearts
    R"(<path d="M0,46 C-18,28 -50,8 -50,-18 C-50,-38 -35,-48 -23,-48 C-11,-48 -3,-40 0,-30 )"
    R"(C3,-40 11,-48 23,-48 C35,-48 50,-38 50,-18 C50,8 18,28 0,46 Z"/>)",
    // clubs
    R"(<circle cx="0" cy="-26" r="23"/><circle cx="-25" cy="10" r="23"/><circle cx="25" cy="10" r="23"/>)"
    R"(<path d="M-12,-8 L12,-8 L12,14 L-12,14 Z"/>)"
    R"(<path d="M-5,8 C-6,30 -11,43 -20,50 L20,50 C11,43 6,30 5,8 Z"/>)",
    // diamonds
    R"(<path d="M0,-50 Q16,-24 38,0 Q16,24 0,50 Q-16,24 -38,0 Q-16,-24 0,-50 Z"/>)",
};

// The corner index (image px). The rank's cap height is 0.73 of its font size.
constexpr double kCornerFontSize = 100;
constexpr double kCornerLeft = 14;
constexpr double kCornerBaseline = 90;
constexpr double kCornerPipX = 176;
constexpr double kCornerPipY = 54;
// The middle band between the two corner strips.
constexpr double kPipTop = 132;
constexpr double kPipRows = 136;  // from the top row to the bottom row
constexpr double kPipColumn = 58;
constexpr double kPipSize = 40;

constexpr std::array<std::string_view, 13> kRankText = {"A", "2", "3",  "4", "5", "6", "7",
                                                        "8", "9", "10", "J", "Q", "K"};

// Locale-free, so a build under any locale writes the same numbers.
std::string Num(double value) {
    std::array<char, 32> buffer{};
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
    // "12.50" -> "12.5", "12.00" -> "12": shorter and still exact.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}


std::string SvgOpen() {
    std::ostringstream out;
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")"
        << CardArt::kWidth << R"(" height=")" << CardArt::kHeight << R"(" viewBox="0 0 )" << CardArt::kWidth
        << ' ' << CardArt::kHeight << "\">\n";
    return out.str();
}

std::string CardBody(std::string_view body = "#ffffff", std::string_view edge = "#c3c7cf") {
    return R"(  <rect x="2" y="2" width="284" height="396" rx="18" ry="18" fill=")" + std::string(body) +
           "\" stroke=\"" + std::string(edge) + "\" stroke-width=\"3\"/>\n";
}

// One pip of the suit defined as "#suit", centred at (x, y), size px wide, upside down on request.
std::string Pip(double x, double y, double size, bool turned) {
    std::string transform = "translate(" + Num(x) + ' ' + Num(y) + ")";
    if (turned) transform += " rotate(180)";
    transform += " scale(" + Num(size / 100.0) + ")";
    return "    <use xlink:href=\"#suit\" transform=\"" + transform + "\"/>\n";
}

// Pip places for ace..ten: column -1, 0, 1 and height 0 (top row) .. 1 (bottom row).
struct Place {
    int column;
    double row;
};

std::vector<Place> PipPlaces(int rank) {
    const std::vector<Place> sides_3 = {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
    const std::vector<Place> sides_4 = {{-1, 0},       {1, 0},       {-1, 1.0 / 3}, {1, 1.0 / 3},
                                        {-1, 2.0 / 3}, {1, 2.0 / 3}, {-1, 1},       {1, 1}};
    std::vector<Place> places;
    switch (rank + 1) {
        case 2:
            places = {{0, 0}, {0, 1}};
            break;
        case 3:
            places = {{0, 0}, {0, 0.5}, {0, 1}};
            break;
        case 4:
            places = {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
            break;
        case 5:
            places = {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
            break;
        case 6:
            places = sides_3;
            break;
        case 7:
            places = sides_3;
            places.push_back({0, 0.25});
            break;
        case 8:
            places = sides_3;
            places.push_back({0, 0.25});
            places.push_back({0, 0.75});
            break;
        case 9:
            places = sides_4;
            places.push_back({0, 0.5});
            break;
        case 10:
            places = sides_4;
            places.push_back({0, 1.0 / 6});
            places.push_back({0, 5.0 / 6});
            break;
        default:
            break;
    }
    return places;
}

// The index in the top left corner: a large rank with the suit's pip beside it, both in
// the top strip that stays visible when face-up cards overlap in the tableau. At the card's
// size on a 1080x1920 screen (165 of these 288 px wide) a rank of font size 100 stands
// about 42 px tall. The bottom right one is this, turned about the card's centre.
std::string Corner(int rank, const FrontStyle& style) {
    std::ostringstream out;
    out << "  <g id=\"corner\">\n";
    const std::string_view text = kRankText[static_cast<std::size_t>(rank)];
    // The layout is drawn for font size 100; a larger print grows it from the top left.
    const double k = style.corner_font / kCornerFontSize;
    // "10" is squeezed so both digits keep to the width of one wide letter.
    const std::string squeeze = text.size() > 1 ? " scale(0.8 1)" : "";
    out << "    <text transform=\"translate(" << Num(kCornerLeft) << ' ' << Num(kCornerBaseline * k) << ")" << squeeze
        << "\" x=\"0\" y=\"0\" " << kFont << R"( font-size=")" << Num(style.corner_font)
        << R"(" text-anchor="start">)" << text << "</text>\n";
    out << Pip(kCornerPipX * k, kCornerPipY * k, style.corner_pip, false);
    out << "  </g>\n";
    out << R"~(  <use xlink:href="#corner" transform="rotate(180 144 200)"/>)~"
        << "\n";
    return out.str();
}

}  // namespace

std::string CardArt::FaceName(int suit, int rank) {
    return "poker_" + std::to_string(suit + 1) + "_" + std::to_string(rank + 1);
}

std::string CardArt::FaceSvg(int suit, int rank) {
    return FaceSvg("012", suit, rank);
}

std::vector<std::string> CardArt::Fronts() {
    std::vector<std::string> out;
    for (const auto& f : kFronts) out.emplace_back(f.number);
    return out;
}

std::vector<std::string> CardArt::Backs() {
    std::vector<std::string> out;
    for (const auto& b : kBacks) out.emplace_back(b.number);
    return out;
}

std::string CardArt::FaceSvg(std::string_view front, int suit, int rank) {
    const FrontStyle& style = Front(front);
    const std::string colour(style.suit[static_cast<std::size_t>(suit)]);
    std::ostringstream out;
    out << SvgOpen();
    out << "  <defs>\n    <g id=\"suit\">" << kSuitShapes[static_cast<std::size_t>(suit)]
        << "</g>\n  </defs>\n";
    out << CardBody(style.body, style.edge);
    out << "  <g fill=\"" << colour << "\">\n";
    out << Corner(rank, style);
    if (rank == 0) {
        out << "  <g>\n" << Pip(144, 200, 120, false) << "  </g>\n";
    } else if (rank <= 9) {
        out << "  <g>\n";
        for (const Place& p : PipPlaces(rank)) {
            out << Pip(144 + kPipColumn * p.column, kPipTop + kPipRows * p.row, kPipSize, p.row > 0.5);
        }
        out << "  </g>\n";
    } else {
        // Jack, queen, king: the letter in a frame tinted with the suit's colour, between
        // the corner strips.
        const std::string_view tint = style.court_tint[static_cast<std::size_t>(suit % 2)];
        out << "  <rect x=\"62\" y=\"108\" width=\"164\" height=\"184\" rx=\"10\" ry=\"10\" fill=\"" << tint
            << "\" stroke=\"" << colour << "\" stroke-width=\"4\"/>\n";
        out << R"(  <rect x="70" y="116" width="148" height="168" rx="6" ry="6" fill="none" stroke=")"
            << colour << R"(" stroke-opacity="0.5" stroke-width="1.5"/>)"
            << "\n";
        out << "  <text x=\"144\" y=\"240\" " << kFont << R"( font-size="108" text-anchor="middle">)"
            << kRankText[static_cast<std::size_t>(rank)] << "</text>\n";
        out << "  <g>\n" << Pip(144, 134, 30, false) << Pip(144, 266, 30, true) << "  </g>\n";
    }
    out << "  </g>\n</svg>\n";
    return out.str();
}

std::string CardArt::FacePrefab(int suit, int rank) {
    return FacePrefab("012", suit, rank);
}

std::string CardArt::FacePrefab(std::string_view front, int suit, int rank) {
    const std::string name = FaceName(suit, rank);
    const std::string sprite =
        "assets/builds/themes/poker_fronts/" + std::string(front) + "/textures/" + name + ".png";
    nlohmann::ordered_json doc;
    doc["name"] = name;
    doc["rect"] = {{"size", {kDesignWidth, kDesignHeight}}};
    doc["components"] = nlohmann::ordered_json::array({{{"type", "Image"}, {"sprite", sprite}}});
    return doc.dump(2) + "\n";
}

std::string CardArt::BackSvg() {
    return BackSvg("001");
}

std::string CardArt::BackSvg(std::string_view back) {
    BackStyle style = kBacks[0];
    for (const auto& b : kBacks)
        if (b.number == back) style = b;
    // A coloured field with its pattern, inside the white border every card has.
    constexpr int left = 20, top = 20, width = 248, height = 360, step = 24;
    std::ostringstream out;
    out << SvgOpen();
    out << "  <defs>\n    <clipPath id=\"field\"><rect x=\"" << left << "\" y=\"" << top << "\" width=\""
        << width << "\" height=\"" << height << "\" rx=\"10\" ry=\"10\"/></clipPath>\n  </defs>\n";
    out << CardBody();
    out << "  <rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << width << "\" height=\"" << height
        << R"(" rx="10" ry="10" fill=")" << style.field << "\"/>\n";
    out << R"~(  <g clip-path="url(#field)" stroke=")~" << style.ink << R"~(" stroke-width="3" fill="none">)~"
        << "\n";
    switch (style.pattern) {
        case Pattern::Lattice:
            // Both diagonals, every `step` px along the top edge, far enough out to cover the corners.
            for (int x = left - height; x <= left + width; x += step) {
                out << "    <line x1=\"" << x << "\" y1=\"" << top << "\" x2=\"" << x + height << "\" y2=\""
                    << top + height << "\"/>\n";
                out << "    <line x1=\"" << x + height << "\" y1=\"" << top << "\" x2=\"" << x << "\" y2=\""
                    << top + height << "\"/>\n";
            }
            break;
        case Pattern::Rings:
            // Coral polyps: rings in offset rows.
            for (int row = 0; row * 30 <= height + 30; ++row)
                for (int col = -1; col * 36 <= width + 36; ++col)
                    out << "    <circle cx=\"" << left + col * 36 + (row % 2) * 18 << "\" cy=\"" << top + row * 30
                        << "\" r=\"11\"/>\n";
            break;
        case Pattern::Kelp:
            // Kelp fronds: waving vertical strands.
            for (int x = left + 8; x <= left + width; x += 26) {
                out << "    <path d=\"M" << x << "," << top + height;
                for (int y = top + height; y > top - 40; y -= 40)
                    out << " q" << ((y / 40) % 2 ? 14 : -14) << ",-20 0,-40";
                out << "\"/>\n";
            }
            break;
        case Pattern::Stars:
            // Starfish: five-armed stars in offset rows.
            for (int row = 0; row * 52 <= height + 52; ++row)
                for (int col = -1; col * 56 <= width + 56; ++col) {
                    const double cx = left + col * 56 + (row % 2) * 28, cy = top + row * 52;
                    out << "    <path d=\"";
                    for (int k = 0; k < 10; ++k) {
                        const double r = k % 2 ? 7 : 17;
                        const double a = -1.5707963 + k * 0.6283185;
                        out << (k ? " L" : "M") << Num(cx + r * std::cos(a)) << "," << Num(cy + r * std::sin(a));
                    }
                    out << " Z\"/>\n";
                }
            break;
    }
    out << "  </g>\n";
    out << R"(  <rect x="28" y="28" width="232" height="344" rx="6" ry="6" fill="none" stroke="#ffffff" )"
        << R"(stroke-opacity="0.6" stroke-width="2"/>)"
        << "\n";
    out << "</svg>\n";
    return out.str();
}

std::vector<CardArt::File> CardArt::Files() {
    std::vector<File> files;
    files.reserve(kFronts.size() * 52 * 2 + kBacks.size());
    for (const auto& style : kFronts) {
        const std::string n(style.number);
        const std::string front = "poker_fronts_" + n + "/themes/poker_fronts/" + n;
        for (int suit = 0; suit < 4; ++suit) {
            for (int rank = 0; rank < 13; ++rank) {
                const std::string name = FaceName(suit, rank);
                files.push_back({front + "/textures/" + name + ".svg", FaceSvg(n, suit, rank)});
                files.push_back({front + "/prefabs/" + name + ".prefab", FacePrefab(n, suit, rank)});
            }
        }
    }
    for (const auto& style : kBacks) {
        const std::string n(style.number);
        files.push_back({"poker_backgrounds_" + n + "/themes/poker_backgrounds/" + n + ".svg", BackSvg(n)});
    }
    return files;
}

bool CardArt::Write(const fs::path& root, std::string& error) {
    for (const File& file : Files()) {
        const fs::path path = root / file.path;
        {
            std::ifstream in(path, std::ios::binary);
            if (in) {
                const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (old == file.text) continue;
            }
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        // Staged outside every bundle folder and renamed, so an interrupted run never leaves
        // half a file (or a stray one) for the packer.
        const fs::path staged = root / "card_art.staged";
        {
            std::ofstream out(staged, std::ios::binary | std::ios::trunc);
            out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
            if (!out) {
                error = "cannot write " + staged.string();
                return false;
            }
        }
        fs::rename(staged, path, ec);
        if (ec) {
            error = "cannot replace " + path.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}
