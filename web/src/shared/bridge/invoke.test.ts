import { afterEach, describe, expect, it, vi } from "vitest";
import { nip19 } from "nostr-tools";
import { invokeCommand, registerCallback } from "./invoke";
import { bridgeNostr, NOT_AN_NPUB } from "./nostr";

type Message = { cmd: string; callback: number; error: number } & Record<string, unknown>;

function replyFunctions() {
  return Object.getOwnPropertyNames(window).filter((name) => /^_\d+$/.test(name));
}

function fakeShell(answer: (message: Message) => { ok: boolean; value: unknown }) {
  const sent: Message[] = [];
  window.__BANTREL_INVOKE__ = (raw) => {
    const message = raw as Message;
    sent.push(message);
    const { ok, value } = answer(message);
    const target = (window as unknown as Record<string, (v: unknown) => void>)[
      `_${ok ? message.callback : message.error}`
    ];
    queueMicrotask(() => target(value));
  };
  return sent;
}

afterEach(() => {
  delete window.__BANTREL_INVOKE__;
  for (const name of replyFunctions()) Reflect.deleteProperty(window, name);
});

describe("registerCallback", () => {
  it("defines a read-only, deletable reply that removes itself when once", () => {
    const fn = vi.fn();
    const id = registerCallback(fn, true);
    const descriptor = Object.getOwnPropertyDescriptor(window, `_${id}`)!;
    expect(descriptor.writable).toBe(false);
    expect(descriptor.configurable).toBe(true);
    descriptor.value("x");
    expect(fn).toHaveBeenCalledWith("x");
    expect(`_${id}` in window).toBe(false);
  });

  it("keeps a reply that is not once", () => {
    const id = registerCallback(undefined, false);
    (window as unknown as Record<string, (v: unknown) => void>)[`_${id}`]("x");
    expect(`_${id}` in window).toBe(true);
  });
});

describe("invokeCommand", () => {
  it("spreads the arguments beside cmd and the two reply ids, and removes both replies", async () => {
    const sent = fakeShell(() => ({ ok: true, value: "done" }));
    await expect(invokeCommand("sign_event", { event: "{}" })).resolves.toBe("done");
    expect(sent).toHaveLength(1);
    expect(Object.keys(sent[0])).toEqual(["cmd", "callback", "error", "event"]);
    expect(sent[0].callback).not.toBe(sent[0].error);
    expect(replyFunctions()).toEqual([]);
  });

  it("rejects with the shell's text and removes both replies", async () => {
    fakeShell((m) => ({ ok: false, value: `command ${m.cmd} not found` }));
    await expect(invokeCommand("Login")).rejects.toBe("command Login not found");
    expect(replyFunctions()).toEqual([]);
  });

  it("rejects when the page runs outside the shell", async () => {
    await expect(invokeCommand("login")).rejects.toMatch(/not available/);
  });
});

describe("window.nostr over the bridge", () => {
  const pubkey = "7e7e9c42a91bfef19fa929e5fda1b72e0ebc1a4c1141673e2794234d86addf4e";

  it("getPublicKey decodes the npub of login", async () => {
    const sent = fakeShell(() => ({ ok: true, value: nip19.npubEncode(pubkey) }));
    await expect(bridgeNostr.getPublicKey()).resolves.toBe(pubkey);
    expect(sent[0].cmd).toBe("login");
  });

  it.each([["nsec1notakey"], [nip19.noteEncode(pubkey)], [42]])(
    "getPublicKey refuses the login answer %s",
    async (answer) => {
      fakeShell(() => ({ ok: true, value: answer }));
      await expect(bridgeNostr.getPublicKey()).rejects.toThrow(NOT_AN_NPUB);
    },
  );

  it("signEvent sends the event as JSON text and parses the answer", async () => {
    const signed = { id: "1", pubkey, created_at: 1, kind: 1, tags: [], content: "", sig: "2" };
    const sent = fakeShell(() => ({ ok: true, value: JSON.stringify(signed) }));
    await expect(bridgeNostr.signEvent({ kind: 1 })).resolves.toEqual(signed);
    expect(sent[0]).toMatchObject({ cmd: "sign_event", event: '{"kind":1}' });
  });
});
