/*
 * Runs a page's scripts in a Duktape heap made on first need and bound to the page's HTMLDocument
 * and Host. On start, install stores the Engine pointer in the heap stash, defines the loop-guard
 * function, runs the prelude with a table of native functions, and keeps the hooks object it
 * returns in the global stash. Each native finds its Engine through that stash and works on
 * elements as integer ids. evaluate guards and compiles script text, while dispatchEvent and
 * dispatchLoad reach listeners by calling the stored hooks through callHook.
 */
#include "platform/ui/WebScriptContext.h"

#include <duktape.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/JavaScriptLoopGuard.h"
#include "platform/ui/WebScriptPrelude.h"

namespace platform {

namespace {

// One name serves both sides: JavaScriptLoopGuard writes calls to it into script text, and install
// defines it globally as loopTurn.
constexpr const char* loopTurnFunction = "__velaLoopTurn";
// Hidden-symbol keys cannot be reached from script code, so pages cannot read or replace the
// Engine pointer or the hooks.
constexpr const char* engineKey = DUK_HIDDEN_SYMBOL("engine");
constexpr const char* hooksKey = DUK_HIDDEN_SYMBOL("hooks");

// Coerces any value, catching errors the coercion throws, and keeps the length so embedded NUL
// characters survive; a null result becomes the empty string.
std::string stringArgument(duk_context* context, duk_idx_t index) {
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(context, index, &length);
    return text ? std::string(text, length) : std::string();
}

void pushString(duk_context* context, const std::string& text) { duk_push_lstring(context, text.data(), text.size()); }

void pushElements(duk_context* context, const std::vector<int>& elements) {
    duk_idx_t array = duk_push_array(context);
    for (std::size_t index = 0; index < elements.size(); ++index) {
        duk_push_int(context, elements[index]);
        duk_put_prop_index(context, array, static_cast<duk_uarridx_t>(index));
    }
}

// Duktape's fatal handler must not return, so the message is logged and the process aborts.
void fatal(void*, const char* message) {
    Log::line(std::string("JavaScript engine failure: ") + (message ? message : ""));
    std::abort();
}

}  // namespace

// State the natives reach through the heap stash: the heap, null until started, the document and
// host they act on, and the loop budget, where turns counts guard calls since the last reset and
// stopped records that the guard threw.
struct WebScriptContext::Engine {
    duk_context* context = nullptr;
    std::shared_ptr<HTMLDocument> document;
    Host host;
    long limit = defaultLoopTurnLimit;
    long turns = 0;
    bool stopped = false;
    bool failedToStart = false;

    duk_context* started();

    ~Engine() {
        if (context) {
            duk_destroy_heap(context);
        }
    }

    // Relies on install having stored the pointer before any native can run, and leaves the value
    // stack as it found it.
    static Engine& of(duk_context* context) {
        duk_push_heap_stash(context);
        duk_get_prop_string(context, -1, engineKey);
        auto* engine = static_cast<Engine*>(duk_get_pointer(context, -1));
        duk_pop_2(context);
        return *engine;
    }
    static HTMLDocument& documentOf(duk_context* context) { return *of(context).document; }

    // ---- native functions (no C++ object may be alive when one throws)

    static duk_ret_t loopTurn(duk_context* context) {
        // With the default limit of 1,000,000 the 1,000,001st turn sets stopped and throws a
        // RangeError, which the caller's protected call catches.
        Engine& engine = of(context);
        if (++engine.turns <= engine.limit) {
            duk_push_true(context);
            return 1;
        }
        engine.stopped = true;
        return duk_range_error(context, "script stopped: it ran too long");
    }

    static duk_ret_t attribute(duk_context* context) {
        // A missing or non-number element argument reads as 0, the id the prelude's wrap treats as
        // no element.
        int element = duk_get_int_default(context, 0, 0);
        std::string name = stringArgument(context, 1);
        std::optional<std::string> value = documentOf(context).attribute(element, name);
        if (value) {
            pushString(context, *value);
        } else {
            duk_push_null(context);
        }
        return 1;
    }
    static duk_ret_t setAttribute(duk_context* context) {
        documentOf(context).setAttribute(duk_get_int_default(context, 0, 0), stringArgument(context, 1),
                                         stringArgument(context, 2));
        return 0;
    }
    static duk_ret_t removeAttribute(duk_context* context) {
        documentOf(context).removeAttribute(duk_get_int_default(context, 0, 0), stringArgument(context, 1));
        return 0;
    }
    static duk_ret_t resolve(duk_context* context) {
        pushString(context, documentOf(context).resolveURL(stringArgument(context, 0)));
        return 1;
    }
    static duk_ret_t innerHTML(duk_context* context) {
        pushString(context, documentOf(context).innerHTML(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t setInnerHTML(duk_context* context) {
        documentOf(context).setInnerHTML(duk_get_int_default(context, 0, 0), stringArgument(context, 1));
        return 0;
    }
    static duk_ret_t outerHTML(duk_context* context) {
        pushString(context, documentOf(context).outerHTML(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t textContent(duk_context* context) {
        pushString(context, documentOf(context).textContent(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t setTextContent(duk_context* context) {
        documentOf(context).setTextContent(duk_get_int_default(context, 0, 0), stringArgument(context, 1));
        return 0;
    }
    static duk_ret_t tagName(duk_context* context) {
        pushString(context, documentOf(context).tagName(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t parent(duk_context* context) {
        duk_push_int(context, documentOf(context).parent(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t children(duk_context* context) {
        pushElements(context, documentOf(context).children(duk_get_int_default(context, 0, 0)));
        return 1;
    }
    static duk_ret_t byId(duk_context* context) {
        duk_push_int(context, documentOf(context).elementById(stringArgument(context, 0)));
        return 1;
    }
    static duk_ret_t byTagName(duk_context* context) {
        pushElements(context, documentOf(context).elementsByTagName(stringArgument(context, 0),
                                                                    duk_get_int_default(context, 1, 0)));
        return 1;
    }
    static duk_ret_t byClassName(duk_context* context) {
        pushElements(context, documentOf(context).elementsByClassName(stringArgument(context, 0),
                                                                      duk_get_int_default(context, 1, 0)));
        return 1;
    }
    static duk_ret_t title(duk_context* context) {
        pushString(context, documentOf(context).title());
        return 1;
    }
    static duk_ret_t setTitle(duk_context* context) {
        documentOf(context).setTitle(stringArgument(context, 0));
        return 0;
    }
    static duk_ret_t body(duk_context* context) {
        duk_push_int(context, documentOf(context).body());
        return 1;
    }
    static duk_ret_t head(duk_context* context) {
        duk_push_int(context, documentOf(context).head());
        return 1;
    }
    static duk_ret_t documentElement(duk_context* context) {
        duk_push_int(context, documentOf(context).documentElement());
        return 1;
    }
    static duk_ret_t location(duk_context* context) {
        Engine& engine = of(context);
        pushString(context, engine.host.location ? engine.host.location() : engine.document->URL());
        return 1;
    }
    static duk_ret_t navigate(duk_context* context) {
        Engine& engine = of(context);
        // Navigation and reload are only asked of the host; without its function the request is
        // dropped.
        if (engine.host.navigate) {
            engine.host.navigate(stringArgument(context, 0));
        }
        return 0;
    }
    static duk_ret_t reload(duk_context* context) {
        Engine& engine = of(context);
        if (engine.host.reload) {
            engine.host.reload();
        }
        return 0;
    }
    static duk_ret_t userAgent(duk_context* context) {
        pushString(context, of(context).host.userAgent);
        return 1;
    }
    static duk_ret_t log(duk_context* context) {
        Log::line(stringArgument(context, 0));
        return 0;
    }
    static duk_ret_t instrument(duk_context* context) {
        // Lets the prelude put the same guard into eval, Function and handler text made at run
        // time.
        pushString(context, JavaScriptLoopGuard::instrument(stringArgument(context, 0), loopTurnFunction));
        return 1;
    }

    // Run under duk_safe_call so that bytecode Duktape rejects becomes an error value on the stack
    // instead of an unprotected throw.
    static duk_ret_t loadFunction(duk_context* context, void*) {
        duk_load_function(context);
        return 1;
    }

    // Leaves the prelude's function on the stack, or the error.
    bool runPrelude() {
        std::string_view bytecode = WebScriptPrelude::bytecode();
        // Only a failure to load the bytecode falls back to the source; a failed call of loaded
        // bytecode is reported as is. Compiled as eval code, the source's single expression yields
        // the function value itself.
        if (!bytecode.empty()) {
            void* buffer = duk_push_fixed_buffer(context, bytecode.size());
            std::memcpy(buffer, bytecode.data(), bytecode.size());
            if (duk_safe_call(context, loadFunction, nullptr, 1, 1) == 0) {
                return duk_pcall(context, 0) == 0;
            }
            duk_pop(context);
        }
        const char* source = WebScriptPrelude::source();
        duk_push_string(context, WebScriptPrelude::sourceName);
        return duk_pcompile_lstring_filename(context, DUK_COMPILE_EVAL, source, std::strlen(source)) == 0 &&
               duk_pcall(context, 0) == 0;
    }

    void install() {
        // The pointer goes in first, because every native, loopTurn included, looks it up there.
        duk_push_heap_stash(context);
        duk_push_pointer(context, this);
        duk_put_prop_string(context, -2, engineKey);
        duk_pop(context);

        // Non-writable and non-configurable, so page scripts can neither replace nor delete the
        // guard their loops call.
        duk_push_global_object(context);
        duk_push_string(context, loopTurnFunction);
        duk_push_c_function(context, loopTurn, 0);
        duk_def_prop(context, -3,
                     DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                         DUK_DEFPROP_CLEAR_CONFIGURABLE);
        duk_pop(context);

        // On failure no hooks are stored: the heap stays started, evaluate still runs scripts, and
        // callHook answers true for every event.
        if (!runPrelude()) {
            Log::line(std::string("JavaScript prelude failed: ") + duk_safe_to_string(context, -1));
            duk_pop(context);
            return;
        }
        // Fixed argument counts make Duktape pad missing arguments with undefined and drop extras.
        // The call below takes prelude function, natives and global object, and leaves the hooks
        // object.
        duk_idx_t natives = duk_push_object(context);
        const struct {
            const char* name;
            duk_c_function function;
            duk_idx_t arguments;
        } functions[] = {
            {"attribute", attribute, 2},
            {"setAttribute", setAttribute, 3},
            {"removeAttribute", removeAttribute, 2},
            {"resolve", resolve, 1},
            {"innerHTML", innerHTML, 1},
            {"setInnerHTML", setInnerHTML, 2},
            {"outerHTML", outerHTML, 1},
            {"textContent", textContent, 1},
            {"setTextContent", setTextContent, 2},
            {"tagName", tagName, 1},
            {"parent", parent, 1},
            {"children", children, 1},
            {"byId", byId, 1},
            {"byTagName", byTagName, 2},
            {"byClassName", byClassName, 2},
            {"title", title, 0},
            {"setTitle", setTitle, 1},
            {"body", body, 0},
            {"head", head, 0},
            {"documentElement", documentElement, 0},
            {"location", location, 0},
            {"navigate", navigate, 1},
            {"reload", reload, 0},
            {"userAgent", userAgent, 0},
            {"log", log, 1},
            {"instrument", instrument, 1},
        };
        for (const auto& function : functions) {
            duk_push_c_function(context, function.function, function.arguments);
            duk_put_prop_string(context, natives, function.name);
        }
        duk_push_global_object(context);
        if (duk_pcall(context, 2) != 0) {
            Log::line(std::string("JavaScript prelude failed: ") + duk_safe_to_string(context, -1));
            duk_pop(context);
            return;
        }
        // Swapping puts the hooks above the global stash so they are stored under hooksKey before
        // the stash is popped.
        duk_push_global_stash(context);
        duk_swap_top(context, -2);
        duk_put_prop_string(context, -2, hooksKey);
        duk_pop(context);
    }

    // Calls hooks[name](arguments…) protected; answers the result as a flag.
    bool callHook(const char* name, const std::vector<duk_int_t>& integers, const std::vector<std::string>& texts) {
        duk_idx_t top = duk_get_top(context);
        duk_push_global_stash(context);
        duk_get_prop_string(context, -1, hooksKey);
        if (!duk_is_object(context, -1)) {
            duk_set_top(context, top);
            return true;
        }
        duk_push_string(context, name);
        for (duk_int_t integer : integers) {
            duk_push_int(context, integer);
        }
        for (const std::string& text : texts) {
            pushString(context, text);
        }
        turns = 0;
        stopped = false;
        bool result = true;
        if (duk_pcall_prop(context, -2 - static_cast<duk_idx_t>(integers.size() + texts.size()),
                           static_cast<duk_idx_t>(integers.size() + texts.size())) != 0) {
            Log::line(std::string("JavaScript error: ") + duk_safe_to_string(context, -1));
        } else {
            result = !duk_is_boolean(context, -1) || duk_get_boolean(context, -1);
        }
        duk_set_top(context, top);
        return result;
    }
};

WebScriptContext::WebScriptContext(std::shared_ptr<HTMLDocument> document, Host host)
    : _engine(std::make_unique<Engine>()) {
    _engine->document = std::move(document);
    _engine->host = std::move(host);
}

// A heap and its prelude cost more than most pages need: a page without
// scripts and handler attributes never starts one.
duk_context* WebScriptContext::Engine::started() {
    // failedToStart stops a heap that could not be made from being tried again on every call;
    // install runs only on a fresh heap.
    if (!context && !failedToStart) {
        context = duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatal);
        failedToStart = context == nullptr;
        if (context) {
            install();
        }
    }
    return context;
}

bool WebScriptContext::isStarted() const { return _engine->context != nullptr; }

WebScriptContext::~WebScriptContext() = default;

// Without a heap the Outcome keeps its defaults. Compiled as eval code, the script's declarations
// become globals and its last statement's value is the result: "1 + 2" gives "3". On failure,
// error holds the thrown value as text and stopped says whether the guard threw it.
WebScriptContext::Outcome WebScriptContext::evaluate(const std::string& script, const std::string& sourceName) {
    Outcome outcome;
    duk_context* context = _engine->started();
    if (!context) {
        return outcome;
    }
    std::string guarded = JavaScriptLoopGuard::instrument(script, loopTurnFunction);
    duk_idx_t top = duk_get_top(context);
    // Reset per script, so each gets the whole limit and stopped reflects only this one.
    _engine->turns = 0;
    _engine->stopped = false;
    duk_push_string(context, sourceName.c_str());
    bool failed = duk_pcompile_lstring_filename(context, DUK_COMPILE_EVAL, guarded.data(), guarded.size()) != 0 ||
                  duk_pcall(context, 0) != 0;
    if (failed) {
        outcome.error = duk_safe_to_string(context, -1);
        outcome.stopped = _engine->stopped;
        Log::line((outcome.stopped ? "JavaScript stopped in " : "JavaScript error in ") + sourceName + ": " +
                  outcome.error);
    } else {
        outcome.succeeded = true;
        if (!duk_is_undefined(context, -1) && !duk_is_null(context, -1)) {
            outcome.result = duk_safe_to_string(context, -1);
        }
    }
    duk_set_top(context, top);
    return outcome;
}

// Until a script has run nobody listens: only a handler attribute can answer.
bool WebScriptContext::dispatchEvent(int element, const std::string& type) {
    // A click on an element without an onclick attribute answers true without making a heap; once
    // the heap exists every event goes to the dispatch hook, since scripts may have added
    // listeners.
    if (!isStarted() && !_engine->document->attribute(element, "on" + type)) {
        return true;
    }
    return _engine->started() ? _engine->callHook("dispatch", {element}, {type}) : true;
}

void WebScriptContext::dispatchLoad() {
    const HTMLDocument& document = *_engine->document;
    if (!isStarted() && !document.attribute(document.body(), "onload")) {
        return;
    }
    if (_engine->started()) {
        _engine->callHook("load", {}, {});
    }
}

long WebScriptContext::loopTurnLimit() const { return _engine->limit; }

// Not clamped: a limit of 0 stops a script at its first guarded loop turn.
void WebScriptContext::setLoopTurnLimit(long turns) { _engine->limit = turns; }

const std::shared_ptr<HTMLDocument>& WebScriptContext::document() const { return _engine->document; }

}  // namespace platform
