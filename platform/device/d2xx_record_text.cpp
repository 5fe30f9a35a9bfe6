/*
 * Converts a ChipRecord to and from one line of Name=value pairs. visit_fields and visit_texts
 * name every numeric field and every text in a fixed order, and record_to_text and
 * record_from_text both walk those lists, so an entry added there is written and read alike.
 * Numbers are written in decimal. Texts are percent-encoded, so they hold no blank or '=' and each
 * pair stays one blank-free word.
 */
#include "platform/device/d2xx_record_text.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace {

// Calls visit(name, field) for every numeric field of the record.
template <class Visit> void visit_fields(FT_PROGRAM_DATA& d, Visit&& visit) {
    // The order of these calls is the order of the pairs in record_to_text; the fields are 8 or 16
    // bits wide, so visit must accept both.
    visit("VendorId", d.VendorId);
    visit("ProductId", d.ProductId);
    visit("MaxPower", d.MaxPower);
    visit("PnP", d.PnP);
    visit("SelfPowered", d.SelfPowered);
    visit("RemoteWakeup", d.RemoteWakeup);
    visit("Rev4", d.Rev4);
    visit("IsoIn", d.IsoIn);
    visit("IsoOut", d.IsoOut);
    visit("PullDownEnable", d.PullDownEnable);
    visit("SerNumEnable", d.SerNumEnable);
    visit("USBVersionEnable", d.USBVersionEnable);
    visit("USBVersion", d.USBVersion);
    visit("Rev5", d.Rev5);
    visit("IsoInA", d.IsoInA);
    visit("IsoInB", d.IsoInB);
    visit("IsoOutA", d.IsoOutA);
    visit("IsoOutB", d.IsoOutB);
    visit("PullDownEnable5", d.PullDownEnable5);
    visit("SerNumEnable5", d.SerNumEnable5);
    visit("USBVersionEnable5", d.USBVersionEnable5);
    visit("USBVersion5", d.USBVersion5);
    visit("AIsHighCurrent", d.AIsHighCurrent);
    visit("BIsHighCurrent", d.BIsHighCurrent);
    visit("IFAIsFifo", d.IFAIsFifo);
    visit("IFAIsFifoTar", d.IFAIsFifoTar);
    visit("IFAIsFastSer", d.IFAIsFastSer);
    visit("AIsVCP", d.AIsVCP);
    visit("IFBIsFifo", d.IFBIsFifo);
    visit("IFBIsFifoTar", d.IFBIsFifoTar);
    visit("IFBIsFastSer", d.IFBIsFastSer);
    visit("BIsVCP", d.BIsVCP);
    visit("UseExtOsc", d.UseExtOsc);
    visit("HighDriveIOs", d.HighDriveIOs);
    visit("EndpointSize", d.EndpointSize);
    visit("PullDownEnableR", d.PullDownEnableR);
    visit("SerNumEnableR", d.SerNumEnableR);
    visit("InvertTXD", d.InvertTXD);
    visit("InvertRXD", d.InvertRXD);
    visit("InvertRTS", d.InvertRTS);
    visit("InvertCTS", d.InvertCTS);
    visit("InvertDTR", d.InvertDTR);
    visit("InvertDSR", d.InvertDSR);
    visit("InvertDCD", d.InvertDCD);
    visit("InvertRI", d.InvertRI);
    visit("Cbus0", d.Cbus0);
    visit("Cbus1", d.Cbus1);
    visit("Cbus2", d.Cbus2);
    visit("Cbus3", d.Cbus3);
    visit("Cbus4", d.Cbus4);
    visit("RIsD2XX", d.RIsD2XX);
}

// Texts are written after all numeric fields.
template <class Visit> void visit_texts(ChipRecord& r, Visit&& visit) {
    visit("Manufacturer", r.manufacturer);
    visit("ManufacturerId", r.manufacturerId);
    visit("Description", r.description);
    visit("SerialNumber", r.serialNumber);
}

// Blanks, '%', '=' and control or 8-bit characters are escaped.
bool is_unreserved(char c) {
    // Casting to unsigned char makes bytes above 127 compare high, so they fail the test with the
    // space, the control characters and DEL.
    const auto code = static_cast<unsigned char>(c);
    return code > 0x20 && code < 0x7F && c != '%' && c != '=';
}

// Answers -1 for a character that is not a hex digit, which makes percent_decode keep that escape
// as it stands.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// "A B%" becomes "A%20B%25"; escape holds '%', two uppercase hex digits and the closing NUL.
std::string percent_encode(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (is_unreserved(c)) {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            out += escape;
        }
    }
    return out;
}

// "A%20B" gives "A B", and lowercase hex is accepted too; a '%' without two hex digits after it,
// as in "%G1" or a '%' at the end, is copied as it is.
std::string percent_decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            out += char(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string record_to_text(const ChipRecord& record) {
    // A copy, because the visitors take non-const references.
    ChipRecord copy = record;
    std::string out;
    auto append = [&out](const char* name, const std::string& value) {
        if (!out.empty())
            out += ' ';
        out += name;
        out += '=';
        out += value;
    };
    visit_fields(copy.data,
                 [&](const char* name, auto& field) { append(name, std::to_string(field)); });
    visit_texts(copy,
                [&](const char* name, std::string& text) { append(name, percent_encode(text)); });
    return out;
}

// Splits the text at whitespace. A pair without '=', an unknown name or a numeric value that is
// not wholly decimal ends parsing with false, with the pairs before it already stored. A repeated
// name keeps its last value, and an empty text answers true with the record unchanged.
bool record_from_text(std::string_view text, ChipRecord& record) {
    std::istringstream pairs{std::string(text)};
    std::string pair;
    while (pairs >> pair) {
        const size_t equal = pair.find('=');
        if (equal == std::string::npos)
            return false;
        const std::string name = pair.substr(0, equal);
        const std::string value = pair.substr(equal + 1);
        bool known = false, good = true;
        visit_fields(record.data, [&](const char* field_name, auto& field) {
            if (name != field_name)
                return;
            known = true;
            // Parsed as unsigned long, then cast to the field's width, which keeps the low bits:
            // "300" into an 8-bit field gives 44. A sign or an empty value fails from_chars.
            unsigned long number = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            good = error == std::errc() && end == value.data() + value.size();
            if (good)
                field = static_cast<std::remove_reference_t<decltype(field)>>(number);
        });
        visit_texts(record, [&](const char* text_name, std::string& field) {
            if (name != text_name)
                return;
            known = true;
            field = percent_decode(value);
        });
        if (!known || !good)
            return false;
    }
    return true;
}
