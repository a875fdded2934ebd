import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { nip19 } from "nostr-tools";
import { makeUser, nowSeconds, profileEvent, useHarness } from "../harness/index.mjs";
import { answerFrom, bountyEvent, drawnAfterResponse, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const verified = makeUser();
const impostor = makeUser();
const other = makeUser();
const bare = makeUser(); // no profile event
const now = nowSeconds();

const NIP05_ANSWERS = {
  "https://verified.example/.well-known/nostr.json?name=_": JSON.stringify({ names: { _: verified.pubkey } }),
  "https://claimed.example/.well-known/nostr.json?name=bob": JSON.stringify({ names: { bob: other.pubkey } }),
};

const answerNip05 = (session) => answerFrom(session, /\.well-known\/nostr\.json/, "application/json", NIP05_ANSWERS);

describe("user page", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(verified, {
        name: "Verified Vera",
        picture: "https://img.example/vera.png",
        nip05: "_@verified.example",
        about: "<b>Builds</b> relays",
        website: "vera.example",
        lud16: "vera@pay.example",
        github: "vera-gh",
      }),
      profileEvent(impostor, { name: "Impostor", nip05: "bob@claimed.example" }),
      bountyEvent(verified, { d: "one", title: "Vera's open bounty", created_at: now - 100 }),
      bountyEvent(verified, { d: "two", title: "Vera's finished bounty", status: "complete", created_at: now - 200 }),
      bountyEvent(other, { d: "three", title: "Someone else's bounty", created_at: now - 50 }),
      bountyEvent(bare, { d: "four", title: "Bare user's bounty", created_at: now - 50 }),
    );
  });

  it("shows the profile with its verified identifier and every bounty of the user without author rows", async () => {
    const session = await harness.session({ user: makeUser() });
    const asked = await answerNip05(session);
    const page = await session.open(`/u/${verified.npub}`);

    await page.getByTestId("profile-name").filter({ hasText: "Verified Vera" }).waitFor();
    await page.getByTestId("profile-nip05").filter({ hasText: "@verified.example" }).waitFor();
    assert.equal(await page.getByTestId("profile-nip05").textContent(), "@verified.example");
    const [name, nip05, menu] = await Promise.all(
      [
        page.getByTestId("profile-name"),
        page.getByTestId("profile-nip05"),
        page.getByRole("button", { name: "Profile options" }),
      ].map((l) => l.boundingBox()),
    );
    assert.ok(
      menu.y >= name.y + name.height && menu.x >= nip05.x + nip05.width,
      "the menu follows the identifier under the name",
    );
    assert.deepEqual(asked, ["https://verified.example/.well-known/nostr.json?name=_"]);
    const card = page.getByTestId("profile-card");
    for (const text of ["<b>Builds</b> relays", "vera.example", "vera@pay.example", "vera-gh"]) {
      await card.getByText(text, { exact: true }).waitFor();
    }
    assert.equal(await card.locator("a, b").count(), 0, "about and footer are plain text");
    assert.equal(await card.locator("img").first().getAttribute("src"), "https://img.example/vera.png");

    await waitForTexts(page, "bounty-title", ["Vera's open bounty", "Vera's finished bounty"], assert);
    assert.equal(await page.getByTestId("author-name").count(), 0);
    assert.equal(await page.locator('[data-testid="bounty-card"] img').count(), 0);
    await page.getByRole("link", { name: "Back to all Bounties" }).waitFor();

    await page.getByRole("button", { name: "Profile options" }).click();
    await page.getByRole("menuitem", { name: "Broadcast" }).click();
    await page.getByText("Event broadcast").waitFor();
    assert.deepEqual(
      session.traffic.published().map((e) => [e.kind, e.pubkey]),
      [[0, verified.pubkey]],
    );
  });

  it("shows no identifier that its domain maps to another key", async () => {
    const session = await harness.session({ user: makeUser() });
    const asked = await answerNip05(session);
    const page = await session.open(`/u/${impostor.npub}`);
    await page.getByTestId("profile-name").filter({ hasText: "Impostor" }).waitFor();
    // The answer has been read by the page and a frame drawn after it.
    await drawnAfterResponse(page, "claimed.example");
    assert.deepEqual(asked, ["https://claimed.example/.well-known/nostr.json?name=bob"]);
    assert.equal(await page.getByTestId("profile-nip05").count(), 0);
    assert.equal(await page.getByText("claimed.example").count(), 0);
  });

  it("shows a user without a profile by the drawn avatar and the npub, with no name and no menu", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open(`/u/${bare.npub}`);
    await waitForTexts(page, "bounty-title", ["Bare user's bounty"], assert);
    const card = page.getByTestId("profile-card");
    assert.equal(await card.locator("img").getAttribute("data-avatar"), "drawn");
    assert.match(await card.locator("img").getAttribute("src"), /^data:image\/svg\+xml,/);
    assert.equal(await page.getByTestId("profile-name").textContent(), "");
    assert.equal(await page.getByTestId("profile-npub").textContent(), bare.npub);
    await card.getByRole("button", { name: "Copy npub" }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Profile options" }).count(), 0);
    assert.deepEqual(session.traffic.outside, []);
  });

  it("reads an alias as its npub and reports an address that is no npub", async () => {
    const session = await harness.session({ user: makeUser() });
    const aliasPubkey = nip19.decode("npub180cvv07tjdrrgpa0j7j7tmnyl2yr6yr7l8j4s3evf6u64th6gkwsyjh6w6").data;
    for (const path of ["/u/fiatjaf", `/u/${nip19.npubEncode(aliasPubkey)}`]) {
      const before = session.traffic.reqsForKinds([30050]).length;
      const page = await session.open(path);
      await page.getByText("No bounties found").waitFor();
      const feed = session.traffic.reqsForKinds([30050]).slice(before);
      assert.deepEqual(
        feed.map(([filter]) => filter.authors),
        [[aliasPubkey]],
        path,
      );
    }
    for (const path of ["/u/nobody", `/u/${verified.pubkey}`, `/u/${nip19.noteEncode(verified.pubkey)}`]) {
      const page = await session.open(path);
      await page.getByText("Invalid user address").waitFor();
      await page.getByRole("link", { name: "Back to all Bounties" }).waitFor();
    }
  });
});
