#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

// The tip as it travels: a multipart/form-data body built from a field
// dictionary, and the POST that carries it.
//
// Field values: a string is a text part; a dictionary {"fileURL": "file://…"}
// is the file at that address, sent as application/octet-stream under its
// last path component; a dictionary {"type": "image/jpg", "data": …,
// "filename": …} is a picture part.
class TipUsPost {
public:
    static constexpr const char* boundary = "dfaASD56XBdY8Gch";
    static constexpr const char* fileURLKey = "fileURL";
    // The field naming the tip, so that the desk keeps a tip sent again once.
    static constexpr const char* tipIdField = "tipId";

    // The same id for the same fields sent again under the same `salt`; a
    // form makes a new salt once a tip of it went through.
    static std::string tipIdFor(const platform::Value& fields, const std::string& salt);

    // What the reader is told of a sent tip: sent (200), an attachment too
    // large (413), maybe sent (the tip went but its answer was lost: it may
    // have been kept), or failed (refused, or it never left).
    static std::string alertTitleFor(int status, const std::optional<platform::URLError>& error);

    static platform::Value fileField(const std::string& fileURL);
    static platform::Value imageField(platform::Data jpeg, const std::string& filename);

    static platform::Data dataForPOSTWithDictionary(const platform::Value& fields, const std::string& boundary);
    // The same body, its files read as it is sent.
    static platform::HTTPBodyStream bodyStreamForFields(const platform::Value& fields, const std::string& boundary);

    // The usual boundary, unless a value or file holds it: then the shortest
    // variant of it that none of them holds, so that no part can end early.
    static std::string boundaryForFields(const platform::Value& fields);

    // The POST of the body to `sendURL`; false when a file cannot be read.
    static bool requestForFields(const std::string& sendURL, const platform::Value& fields,
                                 platform::URLRequest& request);

    // The bytes a field contributes (texts, files, pictures); none when a file cannot be read.
    static std::optional<platform::Data> contentOf(const platform::Value& value);
};
