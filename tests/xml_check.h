// A small well-formedness check of XML documents for tests: no library needed.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace pokosim::test {

// Walks a document once from left to right, taking a run of text and then a tag in turn, and keeps
// the names of open elements on a stack to check nesting. Start tags are recorded in document
// order as XmlElement, without their depth, and attribute values stay as written, entities
// undecoded. Faults are returned as text, with an empty string for success. Document types, CDATA
// sections and later processing instructions are refused as bad tag names.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Digits, '-' and '.' may follow but not begin a name. The casts matter because the ctype
// functions are undefined for negative char values.
inline bool isNameChar(char c, bool first) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
           (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'));
}

// Checks character data for bare '<' and unknown entities; returns the reason or "".
inline std::string checkText(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') return "'<' in text";
        if (text[i] != '&') continue;
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos) return "unterminated entity";
        const std::string entity = text.substr(i + 1, end - i - 1);
        // For "&amp;" the entity is "amp". A numeric one needs at least one character after '#',
        // so "&#;" is refused as unknown.
        const bool numeric = entity.size() > 1 && entity[0] == '#';
        if (!numeric && entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" &&
            entity != "apos") {
            return "unknown entity &" + entity + ";";
        }
    }
    return "";
}

// A small well-formedness check: declaration, nested and closed elements, quoted attributes
// without repeats, entities, one root. Returns the first fault found, or "".
inline std::string parseXml(const std::string& doc, std::vector<XmlElement>& elements) {
    // Elements are appended without clearing the vector; after a fault it holds those completed
    // before it.
    std::size_t pos = 0;
    if (doc.rfind("<?xml", 0) == 0) {
        pos = doc.find("?>");
        if (pos == std::string::npos) return "unterminated declaration";
        pos += 2;
    }
    std::vector<std::string> open;
    int roots = 0;
    while (pos < doc.size()) {
        const std::size_t lt = doc.find('<', pos);
        // With no '<' left, the count is clamped and the rest of the document is taken, so
        // trailing text is checked before the loop ends.
        const std::string text = doc.substr(pos, lt - pos);
        if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos) {
            return "text outside the root";
        }
        if (auto e = checkText(text); !e.empty()) return e;
        if (lt == std::string::npos) break;
        pos = lt + 1;
        if (doc.compare(pos, 3, "!--") == 0) {
            pos = doc.find("-->", pos);
            if (pos == std::string::npos) return "unterminated comment";
            pos += 3;
            continue;
        }
        const bool closing = pos < doc.size() && doc[pos] == '/';
        if (closing) ++pos;
        std::size_t start = pos;
        if (pos >= doc.size() || !isNameChar(doc[pos], true)) return "bad tag name";
        while (pos < doc.size() && isNameChar(doc[pos], false)) ++pos;
        const std::string name = doc.substr(start, pos - start);
        if (closing) {
            while (pos < doc.size() && std::isspace(static_cast<unsigned char>(doc[pos]))) ++pos;
            if (pos >= doc.size() || doc[pos] != '>') return "bad end tag " + name;
            // An end tag must match the innermost open element: "<a><b></a>" fails because b is on
            // top.
            if (open.empty() || open.back() != name) return "mismatched </" + name + ">";
            open.pop_back();
            ++pos;
            continue;
        }
        XmlElement element{name, {}};
        for (;;) {
            // If no blank was skipped, a second attribute directly after a closing quote is
            // refused, as in a="1"b="2". The tag's end is tested first, so "<a/>" needs no blank.
            const std::size_t before = pos;
            while (pos < doc.size() && std::isspace(static_cast<unsigned char>(doc[pos]))) ++pos;
            if (pos >= doc.size()) return "unterminated tag " + name;
            if (doc[pos] == '>' || doc.compare(pos, 2, "/>") == 0) break;
            if (pos == before) return "no blank before an attribute of " + name;
            start = pos;
            while (pos < doc.size() && isNameChar(doc[pos], pos == start)) ++pos;
            const std::string attribute = doc.substr(start, pos - start);
            if (attribute.empty() || doc.compare(pos, 1, "=") != 0) {
                return "bad attribute in " + name;
            }
            // Steps over '='. At the end of the document this reads the string's terminating null,
            // which is reported as unquoted.
            const char quote = doc[++pos];
            if (quote != '"' && quote != '\'') return "unquoted attribute " + attribute;
            // Only the same kind of quote ends the value, so the other kind may appear inside it.
            const std::size_t end = doc.find(quote, ++pos);
            if (end == std::string::npos) return "unterminated attribute " + attribute;
            const std::string value = doc.substr(pos, end - pos);
            if (auto e = checkText(value); !e.empty()) return e + " in " + attribute;
            // emplace leaves an existing entry alone and reports false, which reveals the repeat.
            if (!element.attributes.emplace(attribute, value).second) {
                return "repeated attribute " + attribute;
            }
            pos = end + 1;
        }
        // An element that starts while nothing is open is a root.
        if (open.empty() && ++roots > 1) return "a second root " + name;
        elements.push_back(element);
        // A self-closing element is never put on the stack.
        if (doc[pos] == '/') {
            pos += 2;
        } else {
            open.push_back(name);
            ++pos;
        }
    }
    if (!open.empty()) return "<" + open.back() + "> is not closed";
    // A second root has already been refused, so this can only mean none.
    if (roots != 1) return "no root element";
    return "";
}

}  // namespace pokosim::test
