import { describe, expect, it, vi } from 'vitest';
import type { ShopItem } from '../service/records';
import { ShopState, type ShopClient } from './shop.svelte';
import { formatAmount, formatMoney } from './shopFormat';

const frame: ShopItem = { id: 7n, name: 'Aurora Frame', icon: '🌌', category: 'cosmetic', itemType: 'profile_frame', price: 400, active: true, data: { slot: 'frame' } };

/** A service that keeps a balance and refuses (402, balance kept) what it does not cover. */
function fakeService(balance: bigint) {
  const state = { balance };
  const client = {
    listShopItems: vi.fn(async () => [frame]),
    getQuellumPrices: vi.fn(async () => ({ packs: [] })),
    getQuellumBalance: vi.fn(async () => ({ balance: state.balance })),
    getSubscriptionStatus: vi.fn(async () => ({ tier: 'free' as const, cancelAtPeriodEnd: false })),
    getMyInventory: vi.fn(async () => []),
    getMyPurchases: vi.fn(async () => []),
    purchaseShopItem: vi.fn(async ({ quantity = 1 }: { itemId: bigint; quantity?: number }) => {
      const cost = BigInt(frame.price * quantity);
      if (state.balance < cost) throw new Error('Not enough Quellum');
      state.balance -= cost;
      return { success: true, newBalance: state.balance, purchaseId: 99n };
    }),
    createQuellumCheckout: vi.fn(async () => ({ checkoutUrl: '/local-checkout/abc', sessionId: 'cs_local_abc' })),
    createKovaPlusCheckout: vi.fn(async () => ({ checkoutUrl: 'https://checkout.provider.test/c/pay/xyz', sessionId: 'cs_xyz' })),
    equipItem: vi.fn(async () => ({})),
    unequipItem: vi.fn(async () => ({})),
  };
  return { state, client: client as unknown as ShopClient };
}

function shopOf(balance: bigint) {
  const service = fakeService(balance);
  const opened: string[] = [];
  const shop = new ShopState(service.client, () => true, (url) => opened.push(url), 'https://127.0.0.1:8443');
  return { shop, service, opened };
}

describe('the shop', () => {
  it('buys with enough Quellum and shows the new balance', async () => {
    const { shop } = shopOf(1000n);
    await shop.load();
    expect(shop.balance).toBe(1000n);
    await shop.buy(frame);
    expect(shop.balance).toBe(600n);
    expect(shop.notice).toEqual({ kind: 'bought', item: frame });
  });

  it('says a refused purchase was short and keeps the balance the service kept', async () => {
    const { shop } = shopOf(150n);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await shop.load();
    await shop.buy(frame);
    expect(shop.balance).toBe(150n);
    expect(shop.notice).toEqual({ kind: 'notEnough', item: frame, cost: 400, balance: 150n });
    expect(shop.busy).toBeUndefined();
  });

  it('opens the checkout in the browser, a relative address resolved against the service', async () => {
    const { shop, opened } = shopOf(0n);
    await shop.buyPack('pack3');
    await shop.buyKovaPlus('yearly');
    expect(opened).toEqual(['https://127.0.0.1:8443/local-checkout/abc', 'https://checkout.provider.test/c/pay/xyz']);
    expect(shop.notice).toEqual({ kind: 'checkoutOpened' });
  });

  it('reports a shop that cannot be loaded', async () => {
    const { shop, service } = shopOf(0n);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(service.client.listShopItems).mockRejectedValueOnce(new Error('offline'));
    await shop.load();
    expect(shop.failed).toBe(true);
    expect(shop.loading).toBe(false);
  });
});

describe('shop numbers', () => {
  it.each([
    ['en-US', 12500, '12,500'],
    ['de-DE', 12500, '12.500'],
    ['hi-IN', 1250000, '12,50,000'],
  ])('%s writes %i as %s', (locale, amount, text) => {
    expect(formatAmount(locale, amount)).toBe(text);
  });

  it('writes prices in the currency and the user format, and survives an unknown currency', () => {
    expect(formatMoney('en-US', 4.99, 'USD')).toBe('$4.99');
    expect(formatMoney('de-DE', 4.99, 'USD')).toBe('4,99\u00a0$');
    expect(formatMoney('en-US', 4.99, 'not a currency')).toBe('4.99 not a currency');
  });
});
