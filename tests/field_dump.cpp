// The field's picture (or the graph's, or the start screen's) after a few actions, as RGBA bytes,
// drawn by the game with its field and no window (held pixel for pixel to the desktop's board by
// field_test): what the page's canvas must show for the same actions (web/test/page_test.mjs
// compares them).
//   field_dump ACTION... where ACTION is one of
//     open=FILE      open a saved world          size=0|1   choose the standard or mini board
//     button         press the run button        ticks=N    N ticks of the clock
//     move=X,Y       the pointer at the field's logical pixel (X, Y)
//     press=X,Y      a press there               dump=FILE  write the picture's bytes
//     graph          open the trend graph        graphdump=FILE  write the graph's plot
//     goto=N         the run's past shown at its day N (time stopped by the button first)
//     startdump=FILE write the start screen's picture (without the name)
//     words=FILE     write what the face model gives a screen reader: the counters and the
//                    field in words and the trend graph's text, as JSON texts {context,
//                    source, args, number}
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "render/fieldgame.h"
#include "render/startpicture.h"
#include "sim/savedworld.h"

namespace {

bool pair(const std::string& text, int& x, int& y) {
    return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2;
}

std::string quoted(std::string_view text) {
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            q += escaped;
        } else {
            q += c;
        }
    }
    return q + '"';
}

std::string json(const poko::Text& t) {
    std::string args;
    for (const poko::Text& a : t.args) args += (args.empty() ? "" : ",") + json(a);
    return "{\"context\":" + quoted(t.context) + ",\"source\":" + quoted(t.source) + ",\"args\":[" +
           args + "],\"number\":" + (t.number ? std::to_string(*t.number) : std::string("null")) +
           "}";
}

}  // namespace

int main(int argc, char** argv) {
    poko::FieldGame game;
    game.openBoard(poko::BoardSize::Standard);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq),
                          value = eq == std::string::npos ? "" : arg.substr(eq + 1);
        int x = 0, y = 0;
        if (name == "open") {
            std::ifstream in(value, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            auto saved = std::make_unique<poko::SavedWorld>();
            if (!in || !poko::decodeWorld(bytes, *saved)) {
                std::fprintf(stderr, "field_dump: cannot open %s\n", value.c_str());
                return 1;
            }
            game.open(*saved);
        } else if (name == "size" && (value == "0" || value == "1")) {
            game.chooseSize(static_cast<poko::BoardSize>(std::stoi(value)));
        } else if (name == "button") {
            game.session().pressButton();
        } else if (name == "ticks") {
            for (int n = std::stoi(value); n > 0 && game.session().nextTick(); --n)
                game.session().tick();
        } else if (name == "move" && pair(value, x, y)) {
            game.pointerMoved({x, y});
        } else if (name == "press" && pair(value, x, y)) {
            game.press({x, y});
        } else if (name == "goto") {
            long long index = -1;
            const poko::Timeline& past = game.session().past();
            if (std::sscanf(value.c_str(), "%lld", &index) != 1 || !game.session().canGoBack() ||
                index < past.first() || index > past.last()) {
                std::fprintf(stderr, "field_dump: no day %s to go to\n", value.c_str());
                return 1;
            }
            game.goTo(index);
        } else if (name == "graph") {
            game.openGraph();
        } else if (name == "words") {
            const poko::SpokenCounts spoken = game.face().spokenCounts();
            std::ofstream out(value, std::ios::binary);
            out << "{\"total\":" << json(spoken.total) << ",\"kinds\":[" << json(spoken.kinds[0])
                << ',' << json(spoken.kinds[1]) << ',' << json(spoken.kinds[2])
                << "],\"day\":" << json(spoken.day) << ",\"fieldName\":" << json(spoken.fieldName)
                << ",\"fieldDescription\":" << json(spoken.fieldDescription)
                << ",\"trend\":" << json(poko::FaceModel::trendValues(game.session().world()))
                << "}\n";
            if (!out) {
                std::fprintf(stderr, "field_dump: cannot write %s\n", value.c_str());
                return 1;
            }
        } else if (name == "dump" || name == "graphdump" || name == "startdump") {
            std::vector<std::uint8_t> picture;
            poko::Canvas start(0);
            if (name == "dump") {
                game.field()->composeRgba(picture);
            } else {
                if (name == "startdump") poko::startpicture::draw(start);
                const poko::Canvas& c = name == "graphdump" ? game.graph().canvas() : start;
                picture.resize(static_cast<std::size_t>(c.width()) * c.height() * 4);
                c.toRgba(picture.data());
            }
            std::ofstream out(value, std::ios::binary);
            out.write(reinterpret_cast<const char*>(picture.data()),
                      static_cast<std::streamsize>(picture.size()));
            if (!out) {
                std::fprintf(stderr, "field_dump: cannot write %s\n", value.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "field_dump: unknown action %s\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}
