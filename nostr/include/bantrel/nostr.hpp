// Everything of the Nostr library in one include.
#pragma once

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/id.hpp>
#include <bantrel/nostr/keys.hpp>
#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip19.hpp>
#include <bantrel/nostr/nip44.hpp>
