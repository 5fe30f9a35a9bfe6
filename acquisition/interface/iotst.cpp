/*
 * Finds the meter interface among the FTDI devices by comparing USB descriptions as CP1252 bytes,
 * and drives its CBUS pins through the global handle. Each CBUS call opens the device, sets
 * latency, acts, and closes it again, so the caller never holds it between calls. ferme_interface
 * closes only when interface_ouverte is 1, then clears it.
 */
#include "acquisition/interface/iotst.h"

#include "platform/base/cp1252.h"

FT_HANDLE handle_interface = nullptr;
uint8_t interface_ouverte = 0;

namespace {

constexpr uint8_t latence_ms = 16;
constexpr int longueur_max_ouverture = 49;

// The description of the device at `index`, or nothing when it cannot be read.
bool lit_description(uint32_t index, QByteArray& description) {
    char buffer[FT_DESCRIPTION_SIZE] = {};
    // With FT_LIST_BY_INDEX the index travels in the pointer argument. The zeroed buffer and
    // qstrnlen bound the text even if the driver leaves it unterminated.
    if (FT_ListDevices(reinterpret_cast<void*>(uintptr_t(index)), buffer,
                       FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION) != FT_OK)
        return false;
    description = QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer)));
    return true;
}

} // namespace

void liste_descriptions(TableDescriptions& descriptions) {
    uint32_t nombre = 0;
    if (FT_ListDevices(&nombre, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return;
    size_t rempli = 0;
    // rempli grows only on a read description. A device that fails leaves no gap, and the loop
    // stops at the 20th entry.
    for (uint32_t index = 0; index < nombre && rempli < descriptions.size(); ++index) {
        QByteArray description;
        if (lit_description(index, description))
            descriptions[rempli++] = cp1252::decode(description);
    }
}

bool ouvre_interface(const QString& description) {
    uint32_t nombre = 0;
    if (FT_ListDevices(&nombre, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return false;
    const QByteArray texte = cp1252::encode(description);
    bool trouvee = false;
    for (uint32_t index = 0; index < nombre && !trouvee; ++index) {
        QByteArray lue;
        trouvee = lit_description(index, lue) && lue == texte;
    }
    if (!trouvee)
        return false;
    // The open uses at most the first 49 bytes, while the match above used the whole text.
    QByteArray ouverture = texte.left(longueur_max_ouverture);
    if (FT_OpenEx(ouverture.data(), FT_OPEN_BY_DESCRIPTION, &handle_interface) != FT_OK)
        return false;
    interface_ouverte = 1;
    uint32_t file_reception = 0;
    FT_GetQueueStatus(handle_interface, &file_reception);
    return true;
}

void ferme_interface() {
    if (interface_ouverte == 1)
        FT_Close(handle_interface);
    interface_ouverte = 0;
}

bool ouvre_interface_latence(const QString& description) {
    return ouvre_interface(description) &&
           FT_SetLatencyTimer(handle_interface, latence_ms) == FT_OK;
}

bool ecrit_cbus(uint8_t direction, uint8_t valeur, const QString& description) {
    bool reussi = ouvre_interface_latence(description);
    if (reussi) {
        // Direction in the upper nibble, levels in the lower. Direction 7 with valeur 1 gives
        // 7*16+1 = 113.
        const auto octet = uint8_t((direction & 15) * 16 + (valeur & 15));
        reussi = FT_SetBitMode(handle_interface, octet, FT_BITMODE_CBUS_BITBANG) == FT_OK;
    }
    ferme_interface();
    return reussi;
}

bool lit_cbus(uint8_t& octet, const QString& description) {
    bool reussi = ouvre_interface_latence(description);
    if (reussi) {
        uint8_t broches = 0;
        reussi = FT_GetBitMode(handle_interface, &broches) == FT_OK;
        if (reussi)
            octet = broches;
    }
    ferme_interface();
    return reussi;
}

int lecture_cpt_actif(const QString& nom_interface) {
    uint8_t broches = 0;
    if (!lit_cbus(broches, nom_interface))
        return 3;
    const bool ligne1 = broches & 1;
    const bool ligne2 = broches & 2;
    if (ligne1 == ligne2)
        return 0;
    return ligne1 ? 1 : 2;
}
