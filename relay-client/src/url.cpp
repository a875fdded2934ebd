/*
 * Splits a relay address into its TLS flag, lowercase host, port and request target, and writes
 * these parts back as a full address or a Host header. The parser first refuses overlong text and
 * unwanted characters, then cuts off the scheme, the target, and last the host and port; a refusal
 * names its reason. The loopback rule comes at the end because it needs both scheme and host:
 * without TLS, only this machine is accepted. An IPv6 host is kept without its brackets, which
 * return on writing.
 */
#include <bantrel/relay/url.hpp>

#include <algorithm>
#include <cctype>

namespace bantrel::relay {
namespace {

constexpr std::size_t max_url_chars = 2048;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_host_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

// The whole name must be an address: 127.0.0.1.evil.example fails at its fifth part, and
// 1270.0.0.1 at its first, which has four digits.
bool is_ipv4_loopback(std::string_view host) {
    // Four decimal parts, the first 127.
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const auto end = host.find('.', start);
        const auto part = host.substr(start, end == host.npos ? host.npos : end - start);
        // The order matters: std::stoi sees only one to three digits, so it can neither throw nor
        // overflow.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(part)) > 255) {
            return false;
        }
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (end == host.npos) break;
        start = end + 1;
    }
    // A short form such as 127.1 has two parts and is refused.
    return parts == 4;
}

}  // namespace

std::string RelayUrl::host_header() const {
    // The parser lets a colon into the host only from the bracketed form, so a colon here means
    // IPv6.
    const bool ipv6 = host.find(':') != std::string::npos;
    std::string out = ipv6 ? "[" + host + "]" : host;
    // A default port is left out: with TLS, 443 adds nothing while 4443 adds ":4443".
    if (port != (tls ? 443 : 80)) out += ":" + std::to_string(port);
    return out;
}

std::string RelayUrl::text() const { return (tls ? "wss://" : "ws://") + host_header() + target; }

bool is_loopback_host(std::string_view host) {
    const std::string name = lower(host);
    return name == "localhost" || name == "::1" || is_ipv4_loopback(name);
}

Result<RelayUrl, std::string> parse_relay_url(std::string_view text) {
    const auto refuse = [&](std::string_view why) {
        return fail("\"" + std::string(text.substr(0, 200)) + "\" is not a relay address: " + std::string(why));
    };
    if (text.size() > max_url_chars) return fail(std::string("a relay address is too long"));
    // Taken as unsigned char, so that bytes from 0x80 up compare as large values and not as
    // negative ones.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c >= 0x7f; })) {
        return refuse("it holds a space, a control or a non-ASCII character");
    }
    RelayUrl url;
    const auto scheme_end = text.find("://");
    if (scheme_end == text.npos) return refuse("it must start with wss:// or ws://");
    const std::string scheme = lower(text.substr(0, scheme_end));
    if (scheme == "wss") {
        url.tls = true;
    } else if (scheme == "ws") {
        url.tls = false;
    } else {
        return refuse("it must start with wss:// or ws://");
    }
    std::string_view rest = text.substr(scheme.size() + 3);
    if (rest.find('#') != rest.npos) return refuse("it has a fragment");
    // Whichever of the two comes first ends the authority, so a ":" or "@" in the path or query is
    // not read as a port or user information. With neither, npos makes the authority all of the
    // rest.
    const auto target_start = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, target_start);
    if (target_start != rest.npos) {
        url.target = std::string(rest.substr(target_start));
        // A request target starts with a slash, so "?x=1" becomes "/?x=1".
        if (url.target.front() == '?') url.target.insert(0, "/");
    } else {
        url.target = "/";
    }
    if (authority.find('@') != authority.npos) return refuse("it has user information");
    std::string_view port_text;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == authority.npos) return refuse("an IPv6 address lacks its \"]\"");
        url.host = lower(authority.substr(1, close - 1));
        if (url.host.empty() || !std::all_of(url.host.begin(), url.host.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            })) {
            return refuse("the IPv6 address is not valid");
        }
        const auto after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return refuse("the port is not valid");
        if (!after.empty()) port_text = after.substr(1);
        if (!after.empty() && port_text.empty()) return refuse("the port is not valid");
    } else {
        // An IPv6 address without brackets ends up refused: "::1" has its first colon at 0, which
        // leaves the host empty.
        const auto colon = authority.find(':');
        url.host = lower(authority.substr(0, colon));
        if (colon != authority.npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return refuse("the port is not valid");
        }
        if (url.host.empty() || !std::all_of(url.host.begin(), url.host.end(), is_host_char)) {
            return refuse("the host name is not valid");
        }
    }
    url.port = url.tls ? 443 : 80;
    if (!port_text.empty()) {
        // At most five digits reach std::stoi, so the value is 99999 or less and fits an int; the
        // range check then refuses 65536 and above.
        if (port_text.size() > 5 ||
            !std::all_of(port_text.begin(), port_text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return refuse("the port is not valid");
        }
        const int port = std::stoi(std::string(port_text));
        if (port < 1 || port > 65535) return refuse("the port is not valid");
        url.port = static_cast<std::uint16_t>(port);
    }
    if (!url.tls && !is_loopback_host(url.host)) {
        return refuse("ws:// (without TLS) is allowed only to this machine; use wss://");
    }
    return url;
}

}  // namespace bantrel::relay
