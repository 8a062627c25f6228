/*
 * Turns plain records into protobuf messages and back. Each Serialize overload copies a record's
 * fields into the matching generated message and passes it to Encode, which wraps the bytes in a
 * ProtoBytes; each Deserialize goes the other way through Decode and answers nullopt when parsing
 * fails. Optional texts keep the difference between absent and empty in both directions, through
 * SetText on the way out and Text on the way in. The one piece of shared state is the serial
 * counter that the ProtoBytes constructor advances.
 */
#include "services/ProtoDataUtility.hpp"

#include <atomic>
#include <climits>

#include "engine/Log.hpp"
#include "services/proto/dovrin_protodata.pb.h"
#include "services/proto/dovrin_storage.pb.h"

namespace wire = Dovrin::ProtoData;
namespace storage = Dovrin::ProtoData::Storage;

namespace {

// Atomic, so that payloads encoded on different threads at the same time still get different
// numbers.
std::atomic<std::uint64_t> g_serial{0};

// A text goes on the wire only when the record holds one.
template <class Setter>
void SetText(const std::optional<std::string>& value, Setter set) {
    if (value) set(*value);
}

// The presence flag is needed because a protobuf getter returns an ordinary string for an absent
// field too. A field sent as "" comes back as an engaged empty string, an absent one as nullopt.
std::optional<std::string> Text(bool has, const std::string& value) {
    if (!has) return std::nullopt;
    return value;
}

// A failure is logged but not returned: the caller gets a ProtoBytes with no bytes and a serial of
// its own. Empty bytes alone do not prove a failure, since a message with no field set also
// encodes to nothing.
template <class Message>
ProtoBytes Encode(const Message& message) {
    std::string bytes;
    if (!message.SerializeToString(&bytes)) {
        mx::log::Errorf("[Api] {} could not be encoded", message.GetTypeName());
        // Drops whatever the failed call left in the string, so that half a message is never
        // passed on.
        bytes.clear();
    }
    return ProtoBytes(std::move(bytes));
}

template <class Message>
bool Decode(std::string_view bytes, Message& message) {
    // ParseFromArray takes its length as an int. Without this test the cast below could turn a
    // larger size into a negative or too small length.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

// The pre-increment hands out the new value in one atomic step; reading the counter separately
// could give two threads the same serial.
ProtoBytes::ProtoBytes(std::string bytes) : bytes_(std::move(bytes)), serial_(++g_serial) {}

ProtoBytes ProtoDataUtility::Serialize(const BaseResponse& record) {
    wire::BaseResponse m;
    m.set_errorcode(record.ErrorCode);
    m.set_requestid(record.RequestId);
    SetText(record.ExtraState, [&](const std::string& v) { m.set_extrastate(v); });
    return Encode(m);
}

ProtoBytes ProtoDataUtility::Serialize(const TableBatchWriteRequest& record) {
    storage::TableBatchWriteRequest m;
    SetText(record.TableName, [&](const std::string& v) { m.set_tablename(v); });
    SetText(record.Payload, [&](const std::string& v) { m.set_payload(v); });
    return Encode(m);
}

ProtoBytes ProtoDataUtility::Serialize(const TableWriteRequest& record) {
    storage::TableWriteRequest m;
    SetText(record.TableName, [&](const std::string& v) { m.set_tablename(v); });
    SetText(record.PartitionKey, [&](const std::string& v) { m.set_partitionkey(v); });
    SetText(record.RowKey, [&](const std::string& v) { m.set_rowkey(v); });
    SetText(record.Payload, [&](const std::string& v) { m.set_payload(v); });
    return Encode(m);
}

ProtoBytes ProtoDataUtility::Serialize(const TableQueryRequest& record) {
    storage::TableQueryRequest m;
    SetText(record.TableName, [&](const std::string& v) { m.set_tablename(v); });
    SetText(record.PartitionKey, [&](const std::string& v) { m.set_partitionkey(v); });
    SetText(record.RowKey, [&](const std::string& v) { m.set_rowkey(v); });
    SetText(record.Filter, [&](const std::string& v) { m.set_filter(v); });
    // Limit is a plain number with no absent state, so it is set without a test, and a decoder
    // reads 0 both for a limit of 0 and for none.
    m.set_limit(record.Limit);
    return Encode(m);
}

ProtoBytes ProtoDataUtility::Serialize(const TableQueryResponse& record) {
    storage::TableQueryResponse m;
    m.set_errorcode(record.ErrorCode);
    m.set_requestid(record.RequestId);
    SetText(record.ExtraState, [&](const std::string& v) { m.set_extrastate(v); });
    SetText(record.Payload, [&](const std::string& v) { m.set_payload(v); });
    return Encode(m);
}

// The specializations are declared in the header so that callers in other files link to these
// bodies. A new record type needs a Serialize overload and such a declared specialization.
template <>
std::optional<BaseResponse> ProtoDataUtility::Deserialize<BaseResponse>(std::string_view bytes) {
    wire::BaseResponse m;
    // A failed parse may have filled some fields already; the whole message is dropped, so a
    // caller never sees part of a record.
    if (!Decode(bytes, m)) return std::nullopt;
    return BaseResponse{m.errorcode(), m.requestid(), Text(m.has_extrastate(), m.extrastate())};
}

template <>
std::optional<TableBatchWriteRequest> ProtoDataUtility::Deserialize<TableBatchWriteRequest>(
    std::string_view bytes) {
    storage::TableBatchWriteRequest m;
    if (!Decode(bytes, m)) return std::nullopt;
    return TableBatchWriteRequest{Text(m.has_tablename(), m.tablename()), Text(m.has_payload(), m.payload())};
}

template <>
std::optional<TableWriteRequest> ProtoDataUtility::Deserialize<TableWriteRequest>(std::string_view bytes) {
    storage::TableWriteRequest m;
    if (!Decode(bytes, m)) return std::nullopt;
    // The values are matched to the record's members by position. All four are optional texts, so
    // a swapped pair would still compile and put a text in the wrong field.
    return TableWriteRequest{Text(m.has_tablename(), m.tablename()),
                             Text(m.has_partitionkey(), m.partitionkey()), Text(m.has_rowkey(), m.rowkey()),
                             Text(m.has_payload(), m.payload())};
}

template <>
std::optional<TableQueryRequest> ProtoDataUtility::Deserialize<TableQueryRequest>(std::string_view bytes) {
    storage::TableQueryRequest m;
    if (!Decode(bytes, m)) return std::nullopt;
    return TableQueryRequest{Text(m.has_tablename(), m.tablename()),
                             Text(m.has_partitionkey(), m.partitionkey()), Text(m.has_rowkey(), m.rowkey()),
                             Text(m.has_filter(), m.filter()), m.limit()};
}

template <>
std::optional<TableQueryResponse> ProtoDataUtility::Deserialize<TableQueryResponse>(std::string_view bytes) {
    storage::TableQueryResponse m;
    if (!Decode(bytes, m)) return std::nullopt;
    return TableQueryResponse{m.errorcode(), m.requestid(), Text(m.has_extrastate(), m.extrastate()),
                              Text(m.has_payload(), m.payload())};
}
