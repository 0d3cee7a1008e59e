#pragma once

#include <string>
#include <vector>

#include "format/XMLNode.h"

namespace format {

// What an XPath expression selected from an XMLDocument.
struct XPathSelection {
    enum class Status {
        Nodes,             // `nodes` holds the selection (possibly none)
        ContextFailed,     // no evaluation context could be made
        EvaluationFailed,  // the expression is not valid XPath, or failed
        NotANodeSet,       // the expression yields a number, string or boolean
    };

    Status status = Status::Nodes;
    std::vector<XMLNode> nodes;
    std::string reason;  // why, when the status is not Nodes

    bool ok() const { return status == Status::Nodes; }
};

}  // namespace format
