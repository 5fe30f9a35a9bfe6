/*
 * Provides D2XX-style entry points that check their arguments and forward to a replaceable
 * backend, reporting every failing status. The backend used is, in order: one installed through
 * d2xx_use_backend, a simulator client reached through the socket named by D2XX_SIM, or the one
 * from d2xx_ftdi_backend(). A failure is shown in an error box on the GUI thread of a
 * QApplication, printed to stderr elsewhere, and not reported at all when error boxes are off.
 * Texts cross the boundary through caller buffers of fixed size, and are truncated and terminated
 * on the way.
 */
#include "platform/device/d2xx.h"

#include "platform/device/d2xx_backend.h"
#include "platform/device/d2xx_sim_client.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Not owned here. Setting it to null restores the choice between the simulator and the default
// backend.
D2xxBackend* installed_backend = nullptr;
bool error_boxes = true;

FT_STATUS reported(const char* function, FT_STATUS status) {
    // The status is returned unchanged in every case, so each entry point can end with return
    // reported(...).
    if (status == FT_OK || !error_boxes)
        return status;
    const QString text = QStringLiteral("%1 : erreur FTDI %2").arg(function).arg(status);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A message box needs the GUI thread, so a plain QCoreApplication or a worker thread gets
    // stderr instead.
    if (app && QThread::currentThread() == app->thread())
        message_box::show(message_box::Kind::Error, text, QStringLiteral("FTDI"));
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return status;
}

void copy_text(const std::string& text, char* buffer, int size) {
    if (!buffer)
        return;
    // Example: with size 5 and text "COM12X", the 4 characters "COM1" are copied and the
    // terminator is written at index 4.
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string bounded_text(const char* text, int size) {
    // strnlen stops at size, so an unterminated buffer is never read past its declared size.
    return text ? std::string(text, strnlen(text, size)) : std::string();
}

// Both signature fields must hold exactly these values; otherwise the record is refused as an
// invalid parameter.
bool valid_record(const FT_PROGRAM_DATA* data) {
    return data && data->Signature1 == 0x00000000 && data->Signature2 == 0xFFFFFFFF;
}

} // namespace

D2xxBackend& d2xx_backend() {
    if (installed_backend)
        return *installed_backend;
    if (const char* socket = std::getenv("D2XX_SIM"); socket && *socket) {
        // The client is kept across calls and recreated only when D2XX_SIM names a different
        // socket.
        static std::unique_ptr<D2xxSimClient> client;
        if (!client || client->socketPath() != socket)
            client = std::make_unique<D2xxSimClient>(socket);
        return *client;
    }
    return d2xx_ftdi_backend();
}

void d2xx_use_backend(D2xxBackend* backend) {
    installed_backend = backend;
}

void d2xx_set_error_boxes(bool enabled) {
    error_boxes = enabled;
}

QString d2xx_port_path(const QString& portName) {
    // Names that are not COM plus a number come back unchanged. For example, "COM3" gives the
    // backend's path for port 3, while "COMx" fails toInt and returns "COMx" itself.
    if (!portName.startsWith(QLatin1String("COM")))
        return portName;
    bool ok = false;
    const int number = portName.mid(3).toInt(&ok);
    if (!ok || number < 0)
        return portName;
    return QString::fromStdString(d2xx_backend().portPath(number));
}

FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
    D2xxBackend& backend = d2xx_backend();
    if (flags == FT_LIST_NUMBER_ONLY) {
        if (!arg1)
            return reported("FT_ListDevices", FT_INVALID_PARAMETER);
        return reported("FT_ListDevices", backend.deviceCount(*static_cast<uint32_t*>(arg1)));
    }
    if ((flags & FT_LIST_BY_INDEX) && arg2) {
        // Here arg1 carries the device index itself, cast to a pointer, not the address of an
        // index.
        const auto index = uint32_t(reinterpret_cast<uintptr_t>(arg1));
        const DeviceText which =
            (flags & FT_OPEN_BY_SERIAL_NUMBER) ? DeviceText::SerialNumber : DeviceText::Description;
        std::string text;
        const FT_STATUS status = backend.deviceText(index, which, text);
        // On failure arg2 is left untouched. On success it receives at most FT_DESCRIPTION_SIZE -
        // 1 characters and a terminator.
        if (status == FT_OK)
            copy_text(text, static_cast<char*>(arg2), FT_DESCRIPTION_SIZE);
        return reported("FT_ListDevices", status);
    }
    return reported("FT_ListDevices", FT_INVALID_PARAMETER);
}

FT_STATUS FT_OpenEx(void* arg1, uint32_t flags, FT_HANDLE* handle) {
    if (!arg1 || !handle || (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER))
        return reported("FT_OpenEx", FT_INVALID_PARAMETER);
    const DeviceText by =
        flags == FT_OPEN_BY_SERIAL_NUMBER ? DeviceText::SerialNumber : DeviceText::Description;
    *handle = nullptr;
    // The handle was set to null just above, so a failed open leaves it null unless the backend
    // writes it. The text is read up to FT_DESCRIPTION_SIZE bytes, whether terminated or not.
    const std::string text = bounded_text(static_cast<const char*>(arg1), FT_DESCRIPTION_SIZE);
    return reported("FT_OpenEx", d2xx_backend().open(text, by, *handle));
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    if (!handle)
        return reported("FT_Close", FT_INVALID_HANDLE);
    return reported("FT_Close", d2xx_backend().close(handle));
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes) {
    if (!handle)
        return reported("FT_GetQueueStatus", FT_INVALID_HANDLE);
    uint32_t count = 0;
    // rxBytes is written only on success, and a null rxBytes is accepted: the count is still
    // queried but not returned.
    const FT_STATUS status = d2xx_backend().queueStatus(handle, count);
    if (status == FT_OK && rxBytes)
        *rxBytes = count;
    return reported("FT_GetQueueStatus", status);
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
    if (!handle)
        return reported("FT_SetLatencyTimer", FT_INVALID_HANDLE);
    // Latencies below 2 ms are refused here, without reaching the backend.
    if (milliseconds < 2)
        return reported("FT_SetLatencyTimer", FT_INVALID_PARAMETER);
    return reported("FT_SetLatencyTimer", d2xx_backend().setLatencyTimer(handle, milliseconds));
}

FT_STATUS FT_SetBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) {
    if (!handle)
        return reported("FT_SetBitMode", FT_INVALID_HANDLE);
    return reported("FT_SetBitMode", d2xx_backend().setBitMode(handle, mask, mode));
}

FT_STATUS FT_GetBitMode(FT_HANDLE handle, uint8_t* pins) {
    if (!handle)
        return reported("FT_GetBitMode", FT_INVALID_HANDLE);
    if (!pins)
        return reported("FT_GetBitMode", FT_INVALID_PARAMETER);
    return reported("FT_GetBitMode", d2xx_backend().getBitMode(handle, *pins));
}

FT_STATUS FT_GetComPortNumber(FT_HANDLE handle, int32_t* comPortNumber) {
    if (!handle)
        return reported("FT_GetComPortNumber", FT_INVALID_HANDLE);
    if (!comPortNumber)
        return reported("FT_GetComPortNumber", FT_INVALID_PARAMETER);
    return reported("FT_GetComPortNumber", d2xx_backend().comPortNumber(handle, *comPortNumber));
}

FT_STATUS FT_ResetPort(FT_HANDLE handle) {
    if (!handle)
        return reported("FT_ResetPort", FT_INVALID_HANDLE);
    return reported("FT_ResetPort", d2xx_backend().resetPort(handle));
}

FT_STATUS FT_EE_Read(FT_HANDLE handle, FT_PROGRAM_DATA* data) {
    if (!handle)
        return reported("FT_EE_Read", FT_INVALID_HANDLE);
    if (!valid_record(data))
        return reported("FT_EE_Read", FT_INVALID_PARAMETER);
    ChipRecord record;
    const FT_STATUS status = d2xx_backend().eeRead(handle, record);
    if (status != FT_OK)
        return reported("FT_EE_Read", status);
    // The caller's string pointers and Version are saved because the whole struct is overwritten
    // by the backend's record next.
    char* manufacturer = data->Manufacturer;
    char* manufacturerId = data->ManufacturerId;
    char* description = data->Description;
    char* serialNumber = data->SerialNumber;
    const uint32_t version = data->Version;
    *data = record.data;
    // The signatures are written back with the values checked on entry, so the caller's struct
    // passes valid_record again.
    data->Signature1 = 0x00000000;
    data->Signature2 = 0xFFFFFFFF;
    data->Version = version;
    data->Manufacturer = manufacturer;
    data->ManufacturerId = manufacturerId;
    data->Description = description;
    data->SerialNumber = serialNumber;
    // Each text goes into the caller's own buffer, bounded by that field's size; a null buffer is
    // skipped.
    copy_text(record.manufacturer, manufacturer, FT_MANUFACTURER_SIZE);
    copy_text(record.manufacturerId, manufacturerId, FT_MANUFACTURER_ID_SIZE);
    copy_text(record.description, description, FT_DESCRIPTION_SIZE);
    copy_text(record.serialNumber, serialNumber, FT_SERIAL_NUMBER_SIZE);
    return FT_OK;
}

FT_STATUS FT_EE_Program(FT_HANDLE handle, FT_PROGRAM_DATA* data) {
    if (!handle)
        return reported("FT_EE_Program", FT_INVALID_HANDLE);
    if (!valid_record(data))
        return reported("FT_EE_Program", FT_INVALID_PARAMETER);
    ChipRecord record;
    record.data = *data;
    // The backend receives the texts only as strings. These pointers are nulled so that the record
    // holds no address into the caller's memory.
    record.data.Manufacturer = record.data.ManufacturerId = nullptr;
    record.data.Description = record.data.SerialNumber = nullptr;
    record.manufacturer = bounded_text(data->Manufacturer, FT_MANUFACTURER_SIZE);
    record.manufacturerId = bounded_text(data->ManufacturerId, FT_MANUFACTURER_ID_SIZE);
    record.description = bounded_text(data->Description, FT_DESCRIPTION_SIZE);
    record.serialNumber = bounded_text(data->SerialNumber, FT_SERIAL_NUMBER_SIZE);
    return reported("FT_EE_Program", d2xx_backend().eeProgram(handle, record));
}
