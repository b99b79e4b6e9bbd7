/*
 * Builds OFD documents in memory as a map from archive path to bytes, and moves such maps to and
 * from zip files with libzip. valid_ofd_parts makes the base document; ofd_pages and
 * with_carried_file then patch its Document.xml by plain text search, so the literals they look
 * for must match that template exactly. The editing helpers take the parts by value and return the
 * changed copy, which lets calls be nested while the caller's map stays as it was. write_ofd and
 * read_ofd_parts throw on failure after releasing the archive handle.
 */
#include "tests/support/test_ofds.h"

#include <zip.h>

#include <stdexcept>

#include "common/utf8_path.h"

namespace tessavel::testing {

namespace {

// Starts with a space because it is appended directly to an element name.
const std::string NS = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// std::to_string prints six decimals, so 10 becomes "10.000000".
std::string _number(double value) { return std::to_string(value); }

}  // namespace

// Both arguments go in as raw XML without escaping, so a caller can also pass markup that does not
// parse.
std::string ofd_page_xml(const std::string& objects, const std::string& extra) {
    return DECLARATION + "<ofd:Page" + NS + ">" + extra + "<ofd:Content><ofd:Layer ID=\"9\">" + objects +
           "</ofd:Layer></ofd:Content></ofd:Page>";
}

// The boundary is fixed at 150 by 10 and the text starts 5 below its top edge. `attrs` follows the
// Size attribute directly and so must begin with a space; `text` is not escaped.
std::string ofd_text_object(const std::string& text, double x, double y, const std::string& attrs) {
    return "<ofd:TextObject ID=\"20\" Boundary=\"" + _number(x) + " " + _number(y) + " 150 10\" Font=\"2\" Size=\"5\"" +
           attrs + "><ofd:FillColor Value=\"0 0 0\"/><ofd:TextCode X=\"0\" Y=\"5\">" + text +
           "</ofd:TextCode></ofd:TextObject>";
}

// The parts refer to each other: OFD.xml names Document.xml, which names the resources and the
// page, and font ID 2 in PublicRes.xml is the one ofd_text_object uses. Change such a path or ID
// on both sides.
OfdParts valid_ofd_parts(const std::string& text) {
    return {
        {"OFD.xml", DECLARATION + "<ofd:OFD" + NS +
                        " Version=\"1.1\" DocType=\"OFD\"><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                        "</ofd:DocBody></ofd:OFD>"},
        {"Doc_0/Document.xml", DECLARATION + "<ofd:Document" + NS +
                                   "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox>"
                                   "</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                   "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"
                                   "</ofd:Document>"},
        {"Doc_0/PublicRes.xml", DECLARATION + "<ofd:Res" + NS +
                                    " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"2\" FontName=\"宋体\"/></ofd:Fonts>"
                                    "</ofd:Res>"},
        {"Doc_0/Pages/Page_0/Content.xml", ofd_page_xml(ofd_text_object(text, 10, 10))},
    };
}

// Page n lies in folder Page_(n-1) and has ID 100 + n, so a count of 2 gives IDs 101 and 102 in
// Page_0 and Page_1.
OfdParts ofd_pages(int count, double width, double height, const std::string& text) {
    OfdParts parts = valid_ofd_parts();
    std::string pages;
    // With a count of 0 the loop writes no page, and the template's page would otherwise stay in
    // the archive without being listed.
    parts.erase("Doc_0/Pages/Page_0/Content.xml");
    for (int n = 1; n <= count; ++n) {
        const std::string part = "Pages/Page_" + std::to_string(n - 1) + "/Content.xml";
        pages += "<ofd:Page ID=\"" + std::to_string(100 + n) + "\" BaseLoc=\"" + part + "\"/>";
        parts["Doc_0/" + part] = ofd_page_xml(ofd_text_object(text + " " + std::to_string(n), 10, 10));
    }
    std::string& document = parts["Doc_0/Document.xml"];
    // The single page entry of the template is swapped for the whole list, which is empty for a
    // count of 0.
    document = replaced(document, "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>", pages);
    document = replaced(document, "0 0 210 140", "0 0 " + _number(width) + " " + _number(height));
    return parts;
}

// Entries are added in the map's key order, so the "Doc_0/" parts come before "OFD.xml". An
// existing file at `path` is replaced.
void write_ofd(const std::filesystem::path& path, const OfdParts& parts, bool stored) {
    int error = 0;
    zip_t* zip = zip_open(path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + path_to_utf8(path));
    for (const auto& [name, bytes] : parts) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it during zip_close,
        // so `parts` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it must be
            // freed here.
            if (source) zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name);
        }
        if (stored) zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the handle open, so it still has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write " + path_to_utf8(path));
    }
}

// Reads the entries in archive order; if a name occurs twice, the later entry's bytes win. One
// unreadable entry makes the whole call throw.
OfdParts read_ofd_parts(const std::filesystem::path& path) {
    int error = 0;
    zip_t* zip = zip_open(path_to_utf8(path).c_str(), ZIP_RDONLY, &error);
    if (!zip) throw std::runtime_error("cannot open " + path_to_utf8(path));
    OfdParts parts;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_file_t* file = zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0
                               ? zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0)
                               : nullptr;
        // `stat` is filled in whenever `file` is set, so its size is used in that case alone.
        std::string bytes(file ? static_cast<std::size_t>(stat.size) : 0, '\0');
        // A short read and the error result -1 both differ from the expected size and count as
        // failure; an empty entry passes with 0 bytes.
        const bool read = file && zip_fread(file, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
        if (file) zip_fclose(file);
        if (!read) {
            zip_discard(zip);
            throw std::runtime_error("cannot read part " + std::to_string(i));
        }
        // The name belongs to the archive, so it is copied into the map key before the handle is
        // discarded.
        parts[stat.name] = std::move(bytes);
    }
    zip_discard(zip);
    return parts;
}

// Writes the list part and links it from Document.xml. A second call with the same list kind
// overwrites the first list part and adds another link to it.
OfdParts with_carried_file(OfdParts parts, CarriedList list, const std::string& location,
                           const std::string& stored_at, const std::string& bytes) {
    const bool attachments = list == CarriedList::attachments;
    const std::string element = attachments ? "Attachments" : "CustomTags";
    const std::string list_part = attachments ? "Doc_0/Attachs/Attachments.xml" : "Doc_0/Tags/CustomTags.xml";
    const std::string entry = attachments ? "<ofd:Attachment ID=\"1\" Name=\"原始发票\" Format=\"xml\">"
                                          : "<ofd:CustomTag NameSpace=\"http://www.example.org/fp\">";
    parts[list_part] = DECLARATION + "<ofd:" + element + NS + ">" + entry + "<ofd:FileLoc>" + location +
                       "</ofd:FileLoc>" + (attachments ? "</ofd:Attachment>" : "</ofd:CustomTag>") + "</ofd:" +
                       element + ">";
    std::string& document = parts["Doc_0/Document.xml"];
    // substr(6) drops "Doc_0/", since the link is relative to Document.xml's folder:
    // "Doc_0/Tags/CustomTags.xml" is written as "Tags/CustomTags.xml".
    document = replaced(document, "</ofd:Document>",
                        "<ofd:" + element + ">" + list_part.substr(6) + "</ofd:" + element + "></ofd:Document>");
    if (!stored_at.empty()) parts[stored_at] = bytes;
    return parts;
}

OfdParts with_part(OfdParts parts, const std::string& name, const std::string& bytes) {
    parts[name] = bytes;
    return parts;
}

// A name that is not in the map leaves the parts unchanged.
OfdParts without_part(OfdParts parts, const std::string& name) {
    parts.erase(name);
    return parts;
}

// If `from` does not occur, find gives npos and replace throws std::out_of_range, so a patch that
// no longer fits its template fails loudly instead of doing nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

}  // namespace tessavel::testing
