// Turns a text table's data file into a C++ source, and fails the build on a malformed file.
//
// Input: UTF-8 TSV, header "key\tes\ten\tit", one row a key, sorted by key, four non-empty fields;
// a line break inside a text is written "\n" and a backslash "\\". A second table given as OTHER
// must share no key with this one, so that each key has one home.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
    std::cerr << file << ":" << line << ": " << why << "\n";
    std::exit(1);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

// Unescapes the data file's "\n" and "\\", then writes the text as a C++ string literal.
std::string literal(const std::string& text, const std::string& file, int line) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            char next = i + 1 < text.size() ? text[++i] : '\0';
            if (next == 'n')
                out += "\\n";
            else if (next == '\\')
                out += "\\\\";
            else
                fail(file, line, "unknown escape");
        } else if (c == '"') {
            out += "\\\"";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            fail(file, line, "control character in a text");
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The keys of another table, to keep the two apart.
std::set<std::string> keysOf(const std::string& file) {
    std::ifstream in(file);
    if (!in)
        fail(file, 0, "cannot read");
    std::set<std::string> keys;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        keys.insert(line.substr(0, line.find('\t')));
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: gen_traducciones INPUT.tsv OUTPUT.cpp FUNCTION [OTHER.tsv]\n";
        return 2;
    }
    const std::string input = argv[1];
    const std::string function = argv[3];
    const auto otherKeys = argc == 5 ? keysOf(argv[4]) : std::set<std::string>();
    std::ifstream in(input);
    if (!in)
        fail(input, 0, "cannot read");
    std::string line;
    std::getline(in, line);
    if (line != "key\tes\ten\tit")
        fail(input, 1, "header must be key, es, en, it");

    std::ostringstream rows;
    std::string previous;
    int number = 1;
    size_t count = 0;
    while (std::getline(in, line)) {
        ++number;
        auto fields = split(line);
        if (fields.size() != 4)
            fail(input, number, "expected four tab-separated fields");
        for (auto& f : fields)
            if (f.empty())
                fail(input, number, "empty field");
        if (fields[0] <= previous)
            fail(input, number, "keys must be unique and sorted: " + fields[0]);
        if (otherKeys.count(fields[0]))
            fail(input, number, "key also in " + std::string(argv[4]) + ": " + fields[0]);
        previous = fields[0];
        rows << "    {" << literal(fields[0], input, number) << ", "
             << literal(fields[1], input, number) << ", " << literal(fields[2], input, number)
             << ", " << literal(fields[3], input, number) << "},\n";
        ++count;
    }

    std::ofstream out(argv[2]);
    out << "// Generated from " << std::filesystem::path(input).filename().string()
        << ". Do not edit.\n"
        << "#include \"providers/traducciones.h\"\n\n"
        << "namespace quelvaris {\nnamespace {\n"
        << "struct Row { std::string_view key, es, en, it; };\n"
        << "constexpr std::array<Row, " << count << "> kRows = {{\n"
        << rows.str() << "}};\n}\n\n"
        << "const TablaTraducciones& " << function << "() {\n"
        << "    static const TablaTraducciones table = [] {\n"
        << "        TablaTraducciones t{{{{\"es\", {}}, {\"en\", {}}, {\"it\", {}}}}};\n"
        << "        for (auto& [code, map] : t.idiomas)\n"
        << "            map.reserve(" << count << ");\n"
        << "        for (const Row& r : kRows) {\n"
        << "            t.idiomas[0].second.emplace(r.key, r.es);\n"
        << "            t.idiomas[1].second.emplace(r.key, r.en);\n"
        << "            t.idiomas[2].second.emplace(r.key, r.it);\n"
        << "        }\n"
        << "        return t;\n"
        << "    }();\n"
        << "    return table;\n}\n\n} // namespace quelvaris\n";
    return out ? 0 : 1;
}
